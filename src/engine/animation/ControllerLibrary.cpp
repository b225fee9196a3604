#include "engine/animation/ControllerLibrary.h"

#include <cctype>
#include <fstream>

namespace crown::engine {

namespace {
bool plainName(std::string_view name) {
    if (name.empty()) return false;
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-')) return false;
    return true;
}
}  // namespace

AnimatorController::Loaded ControllerLibrary::load(std::string_view name) {
    if (!plainName(name))
        return {nullptr, "controller name \"" + std::string(name) +
                             "\" must be letters, digits, '_' or '-'"};
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;

    const std::filesystem::path path = root_ / "controllers" / (std::string(name) + ".json");
    AnimatorController::Loaded result;
    std::ifstream in(path);
    if (!in) {
        result.error = path.string() + ": cannot be read";
    } else {
        auto json = nlohmann::json::parse(in, nullptr, false);
        if (json.is_discarded())
            result.error = path.string() + ": not valid JSON";
        else
            result = AnimatorController::parse(json, path.string());
    }
    loaded_.emplace(std::string(name), result);
    return result;
}

}  // namespace crown::engine

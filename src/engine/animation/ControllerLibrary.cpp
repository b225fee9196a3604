/*
 * Loads controllers by name and keeps each outcome, failures included, so a broken file is read
 * once and later calls get the same error.
 */
#include "engine/animation/ControllerLibrary.h"

#include <cctype>

#include "engine/json/JsonFile.h"

namespace crown::engine {

namespace {
// Refusing dots and path separators keeps the file directly inside the controllers directory. The
// cast is needed because isalnum() is undefined for negative char values.
bool plainName(std::string_view name) {
    if (name.empty()) return false;
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-')) return false;
    return true;
}
}  // namespace

Result<ControllerRef> ControllerLibrary::load(std::string_view name) {
    if (!plainName(name))
        return AssetError{
            "", "",
            "controller name \"" + std::string(name) + "\" must be letters, digits, '_' or '-'"};
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;

    const std::filesystem::path path = root_ / "controllers" / (std::string(name) + ".json");
    auto document = readJsonFile(path, path.string());
    Result<ControllerRef> result =
        document ? AnimatorController::parse(*document, path.string()) : document.error();
    loaded_.emplace(std::string(name), result);
    return result;
}

}  // namespace crown::engine

#include "engine/services/PreferencesText.h"

#include <cmath>
#include <cstdint>

#include "engine/json/JsonFile.h"

namespace crown::engine {

namespace {

// A whole number in the 32-bit range, however it is written ("5", "5.0", "5e0").
std::optional<int> asInt(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= INT32_MAX) return static_cast<int>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    } else if (value.is_number_float()) {
        const double v = value.get<double>();
        if (std::isfinite(v) && v == std::floor(v) && v >= INT32_MIN && v <= INT32_MAX)
            return static_cast<int>(v);
    }
    return std::nullopt;
}

std::string kindOf(const Json& value) {
    if (value.is_number()) return "a number that is not a 32-bit integer";
    if (value.is_boolean()) return "a boolean";
    if (value.is_null()) return "null";
    const std::string name = value.type_name();
    return (name == "array" || name == "object" ? "an " : "a ") + name;
}

}  // namespace

void PreferencesDocument::set(const std::string& key, int value) {
    values[key] = value;
    kept.erase(key);
}

Result<PreferencesDocument> parsePreferences(std::string_view text,
                                             std::vector<std::string>* ignored) {
    // The parser keeps its own stack, but writing a value back recurses once per
    // level, so a file nested past the limit is not one this store can keep.
    auto json = parseJson(text, "", kMaxPreferencesDepth);
    if (!json) return json.error();
    if (!json->is_object()) return AssetError{"", "", expected("an object", *json)};
    PreferencesDocument document;
    for (auto& [key, value] : json->items()) {
        if (auto v = asInt(value)) {
            document.values[key] = *v;
            continue;
        }
        if (ignored)
            ignored->push_back("the value of " + Json(key).dump() + " is " + kindOf(value) +
                               "; it is ignored and kept in the file");
        document.kept[key] = std::move(value);
    }
    return document;
}

std::string formatPreferences(const PreferencesDocument& document) {
    Json json = document.kept;
    for (auto& [key, value] : document.values) json[key] = value;
    return json.dump(2) + "\n";
}

}  // namespace crown::engine

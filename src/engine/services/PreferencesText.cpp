#include "engine/services/PreferencesText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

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

// What takes the place of a number that overflows: a string, so the text
// still parses, that no file holds by chance.
constexpr std::string_view kOverflowMark = "\\u0000out of range\\u0000";

// `text` with every number outside strings that overflows a double replaced
// by the mark; false when there is none.
bool markOverflows(std::string_view text, std::string& marked) {
    bool found = false;
    bool inString = false;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            marked += c;
            if (c == '\\' && i + 1 < text.size()) marked += text[++i];
            if (c == '"') inString = false;
            ++i;
            continue;
        }
        if (c == '"') inString = true;
        if (c != '-' && !(c >= '0' && c <= '9')) {
            marked += c;
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() &&
               std::string_view("0123456789.eE+-").find(text[end]) != std::string_view::npos)
            ++end;
        const std::string token(text.substr(i, end - i));
        if (std::isinf(std::strtod(token.c_str(), nullptr))) {
            marked += '"';
            marked += kOverflowMark;
            marked += '"';
            found = true;
        } else {
            marked += token;
        }
        i = end;
    }
    return found;
}

bool holdsMark(const Json& value) {
    static const std::string mark = Json::parse("\"" + std::string(kOverflowMark) + "\"");
    if (value.is_string()) return value.get_ref<const std::string&>() == mark;
    if (value.is_structured())
        for (const Json& item : value)
            if (holdsMark(item)) return true;
    return false;
}

}  // namespace

void PreferencesDocument::set(const std::string& key, int value) {
    values[key] = value;
    kept.erase(key);
}

Result<PreferencesDocument> parsePreferences(std::string_view text,
                                             std::vector<std::string>* ignored,
                                             std::vector<std::string>* dropped) {
    // The parser keeps its own stack, but writing a value back recurses once per
    // level, so a file nested past the limit is not one this store can keep.
    auto json = parseJson(text, "", kMaxPreferencesDepth);
    std::string marked;
    const bool overflowed = !json && markOverflows(text, marked);
    if (overflowed) json = parseJson(marked, "", kMaxPreferencesDepth);
    if (!json) return json.error();
    if (!json->is_object()) return AssetError{"", "", expected("an object", *json)};
    PreferencesDocument document;
    for (auto& [key, value] : json->items()) {
        if (overflowed && holdsMark(value)) {
            if (dropped) dropped->push_back(key);
            continue;
        }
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

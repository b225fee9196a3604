/*
 * Builds the wording of error messages: expected() sets what was wanted beside describeJson's text
 * for the value found, and nameList joins choices.
 */
#include "engine/json/Json.h"

namespace crown::engine {

std::string describeJson(const Json& value) {
    if (value.is_string()) return value.dump();
    if (value.is_array()) return "an array of " + std::to_string(value.size());
    if (value.is_object()) return "an object";
    if (value.is_null()) return "null";
    return value.dump();
}

std::string expected(std::string_view what, const Json& got) {
    return "expected " + std::string(what) + ", got " + describeJson(got);
}

std::string nameList(std::span<const std::string_view> names) {
    std::string list;
    // One name stands alone, two give "a or b", and no names give an empty string.
    for (size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    return list;
}

}  // namespace crown::engine

#pragma once
// The engine's JSON value, and the words error messages use for one.
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

namespace crown::engine {

using Json = nlohmann::json;

// A short description of a JSON value for error messages: a number, "fast", an array.
std::string describeJson(const Json& value);
// "expected a number, got \"fast\"".
std::string expected(std::string_view what, const Json& got);
// Names for a message: "left, center or right".
std::string nameList(std::span<const std::string_view> names);

}  // namespace crown::engine

/*
 * Walks a JSON document through nodes that carry their place and turns their values into checked
 * C++ ones. Indexing a node gives another with a longer pointer, even where nothing is there, so a
 * later fault can still name the spot. A typed read looks at the recorded error first, then at the
 * value, and goes through fail() when a check does not hold. A missing member reads as null, which
 * the typed reads refuse, so a loader asks has() before it reads an optional one.
 */
#include "engine/json/JsonReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace crown::engine {

namespace {
// A JsonNode keeps only a pointer to its value, so the null that stands for an absent one must
// outlive every node; hence the static.
const Json& none() {
    static const Json null;
    return null;
}

// A bound as a person writes it: 0.05, not 0.050000 (six digits, as printf's %g;
// the browser's standard library has this form of to_chars only).
std::string bound(float v) {
    char buffer[32];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}

std::string quotedList(std::span<const std::string_view> names) {
    std::vector<std::string> quoted;
    for (auto name : names) quoted.push_back(Json(name).dump());
    // The views point into the strings of quoted, so that vector must be full before they are
    // taken: growing it later would move the strings.
    std::vector<std::string_view> views(quoted.begin(), quoted.end());
    return nameList(views);
}
}  // namespace

AssetError JsonNode::error(std::string message) const {
    return {std::string(file_), pointer_, std::move(message)};
}

bool JsonNode::has(std::string_view key) const {
    return value_->is_object() && value_->contains(key);
}

JsonNode JsonNode::operator[](std::string_view key) const {
    const Json* member = &none();
    if (value_->is_object())
        if (auto it = value_->find(key); it != value_->end()) member = &*it;
    return {*member, file_, childPointer(pointer_, key)};
}

JsonNode JsonNode::operator[](size_t index) const {
    const bool inside = value_->is_array() && index < value_->size();
    return {inside ? (*value_)[index] : none(), file_, childPointer(pointer_, index)};
}

bool JsonReader::fail(const JsonNode& at, std::string message) {
    // Only the first fault is kept, since later ones may just follow from it. The fixed false lets
    // a check end with "return fail(...)".
    if (!error_) error_ = at.error(std::move(message));
    return false;
}

bool JsonReader::object(const JsonNode& node, std::span<const std::string_view> keys,
                        std::string_view what) {
    if (!ok()) return false;
    if (!node.json().is_object()) return fail(node, expected(what, node.json()));
    // Only keys that are present are checked here; a key that must be there needs require() as
    // well. The fault is placed at the unknown key, not at the object.
    for (auto& [key, value] : node.json().items())
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            std::string known;
            for (auto k : keys) known += (known.empty() ? "" : ", ") + std::string(k);
            return fail(node[key], "unknown key \"" + key + "\" (known keys: " + known + ")");
        }
    return true;
}

bool JsonReader::require(const JsonNode& object, std::string_view key) {
    if (!ok()) return false;
    if (object.has(key)) return true;
    // The fault points at the object that lacks the key. A node that is no object ends here too,
    // because has() is false for it.
    return fail(object, "missing \"" + std::string(key) + "\"");
}

std::vector<JsonNode> JsonReader::list(const JsonNode& node, std::string_view what) {
    std::vector<JsonNode> items;
    if (!ok()) return items;
    if (!node.json().is_array()) {
        fail(node, expected(what, node.json()));
        return items;
    }
    for (size_t i = 0; i < node.json().size(); ++i) items.push_back(node[i]);
    return items;
}

std::vector<std::pair<std::string, JsonNode>> JsonReader::members(const JsonNode& node) {
    std::vector<std::pair<std::string, JsonNode>> found;
    if (!ok()) return found;
    if (!node.json().is_object()) {
        fail(node, expected("an object", node.json()));
        return found;
    }
    for (auto& [key, value] : node.json().items()) found.emplace_back(key, node[key]);
    return found;
}

std::string JsonReader::name(const JsonNode& node) {
    if (!ok()) return {};
    const Json& j = node.json();
    // The kind is tested first because get_ref throws on a value that is not a string.
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) {
        fail(node, expected("a name", j));
        return {};
    }
    return j.get<std::string>();
}

std::string JsonReader::string(const JsonNode& node) {
    if (!ok()) return {};
    if (!node.json().is_string()) {
        fail(node, expected("a string", node.json()));
        return {};
    }
    return node.json().get<std::string>();
}

bool JsonReader::boolean(const JsonNode& node) {
    if (!ok()) return false;
    if (!node.json().is_boolean()) return fail(node, expected("true or false", node.json()));
    return node.json().get<bool>();
}

float JsonReader::number(const JsonNode& node) {
    if (!ok()) return 0.0f;
    const Json& j = node.json();
    if (!j.is_number()) {
        fail(node, expected("a number", j));
        return 0.0f;
    }
    // 1e39 is a finite double but no float.
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) {
        fail(node, "expected a number within +-3.4e38, got " + j.dump());
        return 0.0f;
    }
    // The range check has to come before this cast: converting a double beyond float's range is
    // undefined behaviour.
    return static_cast<float>(v);
}

float JsonReader::number(const JsonNode& node, float min, float max) {
    const float v = number(node);
    // The rounded float is compared, not the double: 0.1 in a file meets a minimum of 0.1f,
    // although the double 0.1 is slightly below it. After a fault the result is 0 even if min is
    // above 0.
    if (ok() && !(v >= min && v <= max))
        fail(node, "expected a number from " + bound(min) + " to " + bound(max) + ", got " +
                       node.json().dump());
    return ok() ? v : 0.0f;
}

int JsonReader::integer(const JsonNode& node, int min, int max) {
    if (!ok()) return 0;
    const Json& j = node.json();
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    // A number written with a fraction, even 3.0, is stored as floating point and refused here.
    if (!j.is_number_integer()) {
        fail(node, expected("an integer from " + range, j));
        return 0;
    }
    bool inside;
    // Unsigned values are compared as unsigned: read as signed, 18446744073709551615 would become
    // -1 and pass a range that starts at -1. Once u is at most max, the cast for the test against
    // min cannot overflow.
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        inside = max >= 0 && u <= static_cast<unsigned long long>(max) &&
                 static_cast<long long>(u) >= min;
    } else {
        const auto v = j.get<long long>();
        inside = v >= min && v <= max;
    }
    if (!inside) {
        fail(node, expected("an integer from " + range, j));
        return 0;
    }
    return j.get<int>();
}

// The result is a position, so the order of names must match what the caller does with it. After
// an earlier fault it is -1 whatever the string says.
int JsonReader::oneOf(const JsonNode& node, std::span<const std::string_view> names) {
    if (!ok()) return -1;
    const Json& j = node.json();
    if (j.is_string())
        for (size_t i = 0; i < names.size(); ++i)
            if (j.get_ref<const std::string&>() == names[i]) return static_cast<int>(i);
    fail(node, expected(quotedList(names), j));
    return -1;
}

}  // namespace crown::engine

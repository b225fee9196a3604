#pragma once
// The checked walk through a JSON document that every loader of content uses.
//
// A JsonNode is a value and its place (a JSON pointer). A JsonReader takes
// values from nodes, checking each as it goes: its kind, its range, and that
// an object has only the keys its format knows. The first fault is kept with
// its place; after it every read gives a default and records nothing, so a
// loader reads its format straight through, top to bottom, and asks ok()
// once at the end, or before it uses a value that must be sound (an index).
//
//     JsonReader r;
//     JsonNode root(document, "controllers/runner.json");
//     r.object(root, {"parameters", "clips", "layers"});
//     for (JsonNode p : r.list(root["parameters"])) ...
//     return r.result(std::move(controller));
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json/AssetError.h"
#include "engine/json/Json.h"
#include "engine/json/Result.h"

namespace crown::engine {

// A value of a document, the file it is in and its place there.
class JsonNode {
public:
    // The whole of `document`, the text of `file`; both must outlive the node
    // and every node taken from it.
    JsonNode(const Json& document, std::string_view file) : value_(&document), file_(file) {}

    const Json& json() const { return *value_; }
    std::string_view file() const { return file_; }
    const std::string& pointer() const { return pointer_; }
    // An error located here.
    AssetError error(std::string message) const;

    // Whether this is an object with the member.
    bool has(std::string_view key) const;
    // A member or an item with its place; null where there is none.
    JsonNode operator[](std::string_view key) const;
    JsonNode operator[](size_t index) const;

private:
    JsonNode(const Json& value, std::string_view file, std::string pointer)
        : value_(&value), file_(file), pointer_(std::move(pointer)) {}

    const Json* value_;
    std::string_view file_;
    std::string pointer_;
};

class JsonReader {
public:
    bool ok() const { return !error_; }
    const std::optional<AssetError>& error() const { return error_; }
    // Records a fault at `at`, unless an earlier one is recorded; false.
    bool fail(const JsonNode& at, std::string message);
    // `value` if nothing went wrong, else the first fault.
    template <class T>
    Result<T> result(T value) const {
        if (error_) return *error_;
        return value;
    }
    Result<void> result() const { return error_; }

    // Checks that `node` is an object (`what` says what kind) whose keys are
    // all among `keys`; false if not.
    bool object(const JsonNode& node, std::span<const std::string_view> keys,
                std::string_view what = "an object");
    bool object(const JsonNode& node, std::initializer_list<std::string_view> keys,
                std::string_view what = "an object") {
        return object(node, std::span(keys.begin(), keys.size()), what);
    }
    // Whether `object` has `key`; a fault "missing "key"" if it has not.
    bool require(const JsonNode& object, std::string_view key);
    // The items of a list (none after a fault).
    std::vector<JsonNode> list(const JsonNode& node, std::string_view what = "a list");
    // The members of an object, in the document's order (none after a fault).
    std::vector<std::pair<std::string, JsonNode>> members(const JsonNode& node);

    // A string that is not empty.
    std::string name(const JsonNode& node);
    std::string string(const JsonNode& node);
    bool boolean(const JsonNode& node);
    // A number that fits a float, and one within [min, max].
    float number(const JsonNode& node);
    float number(const JsonNode& node, float min, float max);
    int integer(const JsonNode& node, int min, int max);
    // The place of the node's string among `names`; -1 with a fault listing
    // them when it is none of them.
    int oneOf(const JsonNode& node, std::span<const std::string_view> names);
    int oneOf(const JsonNode& node, std::initializer_list<std::string_view> names) {
        return oneOf(node, std::span(names.begin(), names.size()));
    }

private:
    std::optional<AssetError> error_;
};

}  // namespace crown::engine

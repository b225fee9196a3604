/*
 * Reads layer names and ignored pairs from JSON and answers lookups over them. A read fills local
 * tables, names first because pairs may refer to them, and replaces the members only when the
 * whole document has passed. Loading from a file runs that read on a default object and stores any
 * error beside the defaults instead of failing. In lookups an empty name means an unnamed layer
 * and never matches.
 */
#include "engine/physics/PhysicsLayers.h"

#include <charconv>

#include "engine/json/JsonFile.h"
#include "engine/json/JsonReader.h"

namespace crown::engine {

namespace {

// A layer number written as a key: "0" to "31" exactly, or -1.
int layerNumber(std::string_view key) {
    // from_chars takes no leading space or plus sign, and the end check refuses trailing text:
    // "8a" stops after the 8 and gives -1.
    int n = -1;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    return ec == std::errc() && end == key.data() + key.size() && n >= 0 && n < 32 ? n : -1;
}

// A layer given by number or by name in `names`, or -1.
int layerIn(const Json& j, const std::array<std::string, 32>& names) {
    if (j.is_number_integer()) {
        auto n = j.get<long long>();
        return n >= 0 && n < 32 ? static_cast<int>(n) : -1;
    }
    if (j.is_string()) {
        auto s = j.get<std::string>();
        // When two layers share a name, the lower number wins.
        for (int i = 0; i < 32; ++i)
            if (!s.empty() && names[static_cast<size_t>(i)] == s) return i;
    }
    return -1;
}

}  // namespace

PhysicsLayers::PhysicsLayers() {
    names_[0] = "Default";
}

PhysicsLayers PhysicsLayers::fromFile(const std::filesystem::path& file) {
    PhysicsLayers l;
    auto document = readJsonFile(file, file.string());
    Result<void> read = document ? l.read(*document, file.string()) : document.error();
    if (!read) l.loadError_ = read.error();
    return l;
}

Result<void> PhysicsLayers::read(const Json& json, const std::string& file) {
    JsonReader r;
    const JsonNode root(json, file);
    r.object(root, {"layers", "ignoredPairs"});
    std::array<std::string, 32> names;
    LayerMatrix matrix;
    if (root.has("layers")) {
        for (const auto& [key, name] : r.members(root["layers"])) {
            const int n = layerNumber(key);
            if (n < 0) r.fail(name, "layer \"" + key + "\" is not a number from 0 to 31");
            // Nothing is stored once a failure is recorded, which also keeps an n of -1 from being
            // used as an index.
            if (r.ok()) names[static_cast<size_t>(n)] = r.string(name);
        }
    } else {
        // Only a document without "layers" gets this name; one that has the object but omits "0"
        // leaves layer 0 unnamed.
        names[0] = "Default";
    }
    if (root.has("ignoredPairs"))
        for (const JsonNode& pair : r.list(root["ignoredPairs"])) {
            if (!pair.json().is_array() || pair.json().size() != 2) {
                r.fail(pair, expected("a pair of layers", pair.json()));
                break;
            }
            const int a = layerIn(pair[0].json(), names), b = layerIn(pair[1].json(), names);
            if (a < 0) r.fail(pair[0], expected("a layer number or name", pair[0].json()));
            if (b < 0) r.fail(pair[1], expected("a layer number or name", pair[1].json()));
            if (!r.ok()) break;
            // Cleared in both directions, so a pair needs listing once, in either order.
            matrix.set(a, b, false);
        }
    if (!r.ok()) return r.result();
    names_ = std::move(names);
    matrix_ = matrix;
    return {};
}

int PhysicsLayers::layer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& PhysicsLayers::name(int layer) const {
    // Static, so the reference returned for a bad number stays valid after the call.
    static const std::string none;
    return layer >= 0 && layer < 32 ? names_[static_cast<size_t>(layer)] : none;
}

LayerMask PhysicsLayers::mask(std::initializer_list<std::string_view> names) const {
    LayerMask mask;
    // An unknown name gives -1, which becomes an empty mask: with "Ground" at 8, "Ground" plus an
    // unknown name gives just bit 8.
    for (auto name : names) mask = mask | LayerMask::of(layer(name));
    return mask;
}

}  // namespace crown::engine

#include "engine/physics/PhysicsLayers.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace crown::engine {

namespace {

// A layer given by number or by name in `layers`, or -1.
int layerIn(const nlohmann::json& j, const std::array<std::string, 32>& names) {
    if (j.is_number_integer()) {
        auto n = j.get<long long>();
        return n >= 0 && n < 32 ? static_cast<int>(n) : -1;
    }
    if (j.is_string()) {
        auto s = j.get<std::string>();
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
    const std::string path = file.string();
    std::ifstream in(file);
    if (!in) {
        l.loadError_ = "cannot read " + path + "; only layer 0 \"Default\" has a name";
        return l;
    }
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) {
        l.loadError_ = path + " is not valid JSON; only layer 0 \"Default\" has a name";
    } else if (auto error = l.read(json); !error.empty()) {
        l.loadError_ = path + ": " + error;
    }
    return l;
}

std::string PhysicsLayers::read(const nlohmann::json& json) {
    if (!json.is_object()) return "expected an object";
    std::array<std::string, 32> names;
    LayerMatrix matrix;
    if (auto it = json.find("layers"); it != json.end()) {
        if (!it->is_object()) return "\"layers\" must map layer numbers to names";
        for (auto& [key, value] : it->items()) {
            int n = -1;
            try {
                size_t used = 0;
                n = std::stoi(key, &used);
                if (used != key.size()) n = -1;
            } catch (const std::exception&) {
                n = -1;
            }
            if (n < 0 || n > 31) return "layer \"" + key + "\" is not a number from 0 to 31";
            if (!value.is_string()) return "the name of layer " + key + " must be a string";
            names[static_cast<size_t>(n)] = value.get<std::string>();
        }
    } else {
        names[0] = "Default";
    }
    if (auto it = json.find("ignoredPairs"); it != json.end()) {
        if (!it->is_array()) return "\"ignoredPairs\" must be a list of pairs of layers";
        for (auto& pair : *it) {
            if (!pair.is_array() || pair.size() != 2)
                return "each ignored pair must be a list of two layers";
            int a = layerIn(pair[0], names), b = layerIn(pair[1], names);
            if (a < 0 || b < 0) return "unknown layer in ignored pair " + pair.dump();
            matrix.set(a, b, false);
        }
    }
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
    static const std::string none;
    return layer >= 0 && layer < 32 ? names_[static_cast<size_t>(layer)] : none;
}

LayerMask PhysicsLayers::mask(std::initializer_list<std::string_view> names) const {
    LayerMask mask;
    for (auto name : names) mask = mask | LayerMask::of(layer(name));
    return mask;
}

}  // namespace crown::engine

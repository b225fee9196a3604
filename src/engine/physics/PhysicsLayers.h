#pragma once
// Names of the 32 physics layers and which pairs of layers collide, read from
// an asset directory's physics.json (each AssetLibrary holds its own):
//
//     { "layers": { "0": "Default", "8": "Ground" },
//       "ignoredPairs": [["Ground", "Ground"]] }
//
// Layers without a name have an empty one; every pair collides unless listed.
#include <array>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/AssetError.h"
#include "engine/json/Json.h"
#include "engine/json/Result.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/LayerMatrix.h"

namespace crown::engine {

class PhysicsLayers {
public:
    PhysicsLayers();

    // The layers in a physics.json file. When it is missing or malformed the
    // defaults stand and loadError() says why.
    static PhysicsLayers fromFile(const std::filesystem::path& file);

    // Reads layers from JSON; on an error (located in `file`) leaves this unchanged.
    Result<void> read(const Json& json, const std::string& file = "physics.json");

    // The layer with this name, or -1.
    int layer(std::string_view name) const;
    // The name of a layer, or empty.
    const std::string& name(int layer) const;
    // A mask of the named layers; unknown names add nothing.
    LayerMask mask(std::initializer_list<std::string_view> names) const;
    bool collide(int a, int b) const { return matrix_.collide(a, b); }
    const LayerMatrix& matrix() const { return matrix_; }
    const std::optional<AssetError>& loadError() const { return loadError_; }

private:
    std::array<std::string, 32> names_;
    LayerMatrix matrix_;
    std::optional<AssetError> loadError_;
};

}  // namespace crown::engine

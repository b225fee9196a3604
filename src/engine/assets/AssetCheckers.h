#pragma once
// Checks for the kinds of JSON asset that other parts of the engine read
// (animation controllers, the physics settings). `crownrun check-assets` runs
// the one whose path prefix matches each file; files no check claims only
// have to parse. Scene checks look at each scene of the build list once it is
// built, for rules about the whole scene that no single value shows.
#include <functional>
#include <string>
#include <vector>

#include "engine/json/AssetError.h"
#include "engine/json/Json.h"
#include "engine/json/Result.h"

namespace crown::engine {

class Runtime;

using AssetChecker = std::function<Result<void>(const Json& document, const std::string& shownAs)>;

struct AssetCheckerEntry {
    std::string prefix;  // "controllers/" for a folder, "physics.json" for one file
    AssetChecker check;
};

// Registers a check at static initialisation, like CROWN_COMPONENT:
//     static const bool registered = registerAssetChecker("controllers/", checkController);
bool registerAssetChecker(std::string prefix, AssetChecker check);
const std::vector<AssetCheckerEntry>& assetCheckers();

// Sees a scene's objects as built, before any of them wakes, and its document
// (to point at the place of a fault); returns every fault it finds.
using SceneChecker = std::function<std::vector<AssetError>(
    const Runtime& scene, const Json& document, const std::string& shownAs)>;

bool registerSceneChecker(SceneChecker check);
const std::vector<SceneChecker>& sceneCheckers();

}  // namespace crown::engine

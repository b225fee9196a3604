#pragma once
// Checks for the kinds of JSON asset that other parts of the engine read
// (animation controllers, the physics settings). `crownrun check-assets` runs
// the one whose path prefix matches each file; files no check claims only
// have to parse.
#include <functional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/json/Result.h"

namespace crown::engine {

using AssetChecker = std::function<Result<void>(const Json& document, const std::string& shownAs)>;

struct AssetCheckerEntry {
    std::string prefix;  // "controllers/" for a folder, "physics.json" for one file
    AssetChecker check;
};

// Registers a check at static initialisation, like CROWN_COMPONENT:
//     static const bool registered = registerAssetChecker("controllers/", checkController);
bool registerAssetChecker(std::string prefix, AssetChecker check);
const std::vector<AssetCheckerEntry>& assetCheckers();

}  // namespace crown::engine

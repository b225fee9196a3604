/*
 * Keeps two program-wide lists of checks, one by path prefix and one for whole scenes, in the
 * order they were registered.
 */
#include "engine/assets/AssetCheckers.h"

namespace crown::engine {

namespace {
// Built on first call, so registrations from other files' static initialisers find it ready
// whatever order those run in.
std::vector<AssetCheckerEntry>& entries() {
    static std::vector<AssetCheckerEntry> list;
    return list;
}
std::vector<SceneChecker>& sceneEntries() {
    static std::vector<SceneChecker> list;
    return list;
}
}  // namespace

bool registerAssetChecker(std::string prefix, AssetChecker check) {
    entries().push_back({std::move(prefix), std::move(check)});
    return true;
}

const std::vector<AssetCheckerEntry>& assetCheckers() {
    return entries();
}

bool registerSceneChecker(SceneChecker check) {
    sceneEntries().push_back(std::move(check));
    return true;
}

const std::vector<SceneChecker>& sceneCheckers() {
    return sceneEntries();
}

}  // namespace crown::engine

#include "engine/assets/AssetCheckers.h"

namespace crown::engine {

namespace {
std::vector<AssetCheckerEntry>& entries() {
    static std::vector<AssetCheckerEntry> list;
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

}  // namespace crown::engine

// crownrun check-assets [DIR]: validates every asset under DIR (the game's
// assets by default) and exits non-zero on any error.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "app/Commands.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetCheckers.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/physics/PhysicsLayers.h"

namespace crown::app {

namespace {

// The JSON kinds that other parts of the engine read, checked by their own parsers.
engine::Result<void> checkController(const engine::Json& json, const std::string& shownAs) {
    auto loaded = engine::AnimatorController::parse(json, shownAs);
    if (!loaded) return loaded.error();
    return {};
}

engine::Result<void> checkPhysicsSettings(const engine::Json& json, const std::string& shownAs) {
    return engine::PhysicsLayers().read(json, shownAs);
}

[[maybe_unused]] const bool kControllersChecked =
    engine::registerAssetChecker("controllers/", checkController);
[[maybe_unused]] const bool kPhysicsChecked =
    engine::registerAssetChecker("physics.json", checkPhysicsSettings);

constexpr const char* kHelp =
    "usage: crownrun check-assets [DIR]\n"
    "\n"
    "Checks build.json, every scene it lists, every prefab under prefabs/ and every\n"
    "other JSON file under DIR (default: the game's assets), without running any.\n"
    "Prints one line per error, naming the file and the place in it.\n"
    "Exit code: 0 all good, 1 errors found, 2 bad arguments.\n";
}  // namespace

int runCheckAssets(int argc, char** argv) {
    std::filesystem::path dir = CROWN_ASSET_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg.starts_with("-") || i > 1) {
            std::fprintf(stderr, "crownrun check-assets: unexpected argument \"%s\"\n%s", argv[i],
                         kHelp);
            return 2;
        }
        dir = arg;
    }
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "crownrun check-assets: \"%s\" is not a directory\n",
                     dir.string().c_str());
        return 2;
    }
    engine::AssetLibrary library(dir);
    const auto errors = library.checkAll();
    for (const auto& error : errors) std::printf("%s\n", error.text().c_str());
    if (!errors.empty()) {
        std::printf("check-assets: %zu error%s in %s\n", errors.size(),
                    errors.size() == 1 ? "" : "s", dir.string().c_str());
        return 1;
    }
    std::printf("check-assets: %d scene%s and every prefab in %s are valid\n", library.sceneCount(),
                library.sceneCount() == 1 ? "" : "s", dir.string().c_str());
    return 0;
}

}  // namespace crown::app

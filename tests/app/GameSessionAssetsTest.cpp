#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/GameSession.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"

namespace crown::test {
namespace {

TEST(GameSession, AnimatorsReadControllersFromTheSessionsAssets) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("crown-assets-" + std::to_string(::getpid()));
    fs::create_directories(dir / "controllers");
    std::ofstream(dir / "controllers" / "humanoid.json") << R"({"parameters": [],
        "clips": [{"name": "still", "cycle": 1, "keys": [{}]}],
        "layers": [{"name": "Base", "states": [{"name": "Standing", "clip": "still"}]}]})";
    const fs::path before = engine::AnimatorController::assetDirectory();
    {
        app::SessionSettings settings;
        settings.assetDir = dir;
        settings.prefs = app::SessionSettings::Prefs::Fresh;
        settings.logToStderr = false;
        app::GameSession session(settings);
        auto& animator = session.runtime().createObject("runner").add<engine::Animator>();
        EXPECT_EQ(animator.currentState(0).name, "Standing");
    }
    // Later runtimes in the same process read the assets they read before.
    EXPECT_EQ(engine::AnimatorController::assetDirectory(), before);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace crown::test

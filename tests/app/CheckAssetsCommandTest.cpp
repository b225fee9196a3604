#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/schema/Registry.h"
#include "support/CommandLine.h"
#include "support/TempAssets.h"

namespace crown::test {
namespace {

int checkAssets(std::vector<std::string> args) {
    args.insert(args.begin(), "check-assets");
    auto argv = argvOf(args);
    return app::runCheckAssets(static_cast<int>(argv.size()), argv.data());
}

TEST(CheckAssets, TheGamesOwnAssetsAreValid) {
    EXPECT_EQ(checkAssets({CROWN_ASSET_DIR}), 0);
}

TEST(CheckAssets, AnyBrokenFileFailsTheCheck) {
    struct Case {
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"build.json", R"({"scenes": ["missing.json"]})"},
        {"start.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})"},
        {"prefabs/Ball.json", R"({"name": "Ball", "layer": 99})"},
        {"prefabs/Loop.json", R"({"prefab": "Loop"})"},
        {"start.json",
         R"({"objects": [{"name": "A", "components": [{"type": "TextElement", "alignment": 7}]}]})"},
        {"start.json", R"({"objects": [{"name": "A", "transform": {"position": [1e400, 0, 0]}}]})"},
        {"notes/other.json", R"({"unfinished": )"},
        {"controllers/runner.json", R"({"parameters": 5})"},
        {"physics.json", R"({"layers": {"40": "High"}})"},
    };
    for (const Case& broken : cases) {
        TempAssets assets;
        assets.write("build.json", R"({"scenes": ["start.json"]})");
        assets.write("start.json", R"({"objects": [{"name": "A"}]})");
        EXPECT_EQ(checkAssets({assets.dir().string()}), 0);
        assets.write(broken.file, broken.text);
        EXPECT_EQ(checkAssets({assets.dir().string()}), 1) << broken.file;
    }
    EXPECT_EQ(checkAssets({"/nonexistent-dir"}), 2);
}

// A folder whose Animators name controllers it lacks, or holds broken, would
// warn for every runner at play: the check reports each at the entry naming it.
TEST(CheckAssets, EveryControllerAnAnimatorNamesIsLoadedAndReportedAtItsPlace) {
    TempAssets assets;
    assets.write("build.json", R"({"scenes": ["start.json"]})");
    assets.write("start.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Animator", "controller": "humanoid"}]},
        {"name": "B", "children": [
            {"name": "C", "components": [{"type": "Animator", "controller": "broken"}]}]},
        {"prefab": "Runner"}]})");
    assets.write("prefabs/Runner.json", R"({"name": "R", "children": [
        {"name": "Body", "components": [{"type": "Animator", "controller": "humanoid"}]}]})");
    assets.write("controllers/broken.json", R"({"parameters": 5})");
    engine::AssetLibrary library(assets.dir());
    std::vector<std::string> errors;
    for (const auto& e : library.checkAll()) errors.push_back(e.text());
    auto reported = [&](const std::string& text) {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const std::string& e) { return e.starts_with(text); });
    };
    EXPECT_TRUE(
        reported("start.json: /objects/0/components/0/controller: no controller named "
                 "\"humanoid\" (controllers/humanoid.json)"));
    EXPECT_TRUE(
        reported("start.json: /objects/1/children/0/components/0/controller: controller "
                 "\"broken\": "));
    EXPECT_TRUE(
        reported("prefabs/Runner.json: /children/0/components/0/controller: no controller "
                 "named \"humanoid\""));

    std::filesystem::copy_file(std::filesystem::path(CROWN_ASSET_DIR) / "controllers/humanoid.json",
                               assets.dir() / "controllers/humanoid.json");
    std::filesystem::remove(assets.dir() / "controllers/broken.json");
    assets.write("start.json", R"({"objects": [{"prefab": "Runner"}]})");
    EXPECT_EQ(checkAssets({assets.dir().string()}), 0);
}

// Layer names in scenes and prefabs are the checked directory's own.
TEST(CheckAssets, LayerNamesComeFromTheDirectorysPhysicsSettings) {
    TempAssets assets;
    assets.write("build.json", R"({"scenes": ["start.json"]})");
    assets.write("start.json", R"({"objects": [{"name": "A", "layer": "Lava"}]})");
    assets.write("prefabs/Rock.json", R"({"name": "Rock", "layer": "Lava"})");
    EXPECT_EQ(checkAssets({assets.dir().string()}), 1);  // no physics.json: no "Lava"
    assets.write("physics.json", R"({"layers": {"0": "Default", "14": "Lava"}})");
    EXPECT_EQ(checkAssets({assets.dir().string()}), 0);
}

TEST(CheckAssets, DescribesTheSettingsOfAType) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(checkAssets({"--describe", "PuppetController"}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PuppetController\n"
              "  setting       kind       default  checks\n"
              "  target        reference  null\n"
              "  pinWeight     number     1        from 0 to 1\n"
              "  muscleWeight  number     1        from 0 to 1\n"
              "  mass          number     60       above 0\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(checkAssets({"--describe", "TextElement"}), 0);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("  alignment  name     \"center\""), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("one of left, center or right\n")) << text;

    testing::internal::CaptureStderr();
    EXPECT_EQ(checkAssets({"--describe", "Nope"}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no component type \"Nope\""),
              std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(checkAssets({"--describe"}), 2);
    EXPECT_EQ(checkAssets({CROWN_ASSET_DIR, "--describe", "RigidBody"}), 2);
    testing::internal::GetCapturedStderr();
}

// Defaults come from a fresh component of each type, made outside any scene.
TEST(CheckAssets, DescribesEveryRegisteredType) {
    for (const engine::TypeInfo* type : engine::Registry::global().all()) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(checkAssets({"--describe", type->name}), 0);
        EXPECT_TRUE(testing::internal::GetCapturedStdout().starts_with(type->name + "\n"));
    }
}

}  // namespace
}  // namespace crown::test

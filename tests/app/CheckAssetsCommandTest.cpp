/*
 * Runs the check-assets command in process and pins its exit codes: 0 for valid assets or a
 * printed description, 1 for a folder with an error in it, 2 for a request it cannot carry out.
 * Most tests build a small folder with TempAssets, run the command on it, then rewrite a file and
 * run it again, so that the changed file alone explains the changed result. Error texts about
 * assets and the type descriptions are read from captured stdout, refused requests from stderr.
 * One test asks AssetLibrary directly, to look at its errors one by one.
 */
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

// Takes the list by value so the command's name can go in front, where argv[0] is expected,
// without changing the caller's list. The argc passed on counts that name too.
int checkAssets(std::vector<std::string> args) {
    args.insert(args.begin(), "check-assets");
    auto argv = argvOf(args);
    return app::runCheckAssets(static_cast<int>(argv.size()), argv.data());
}

TEST(CheckAssets, TheGamesOwnAssetsAreValid) {
    EXPECT_EQ(checkAssets({CROWN_ASSET_DIR}), 0);
}

// Each case breaks one file of a folder that was valid a moment before. The prefab, controller and
// notes files are named by no scene, so the check has to read what lies in the folder and not just
// what build.json leads to.
TEST(CheckAssets, AnyBrokenFileFailsTheCheck) {
    struct Case {
        const char* file;
        const char* text;
    };
    // The cases differ in kind: a scene that is not there, an unknown component type, a layer of
    // 99, a prefab built on itself, a number where alignment takes a name, a number too large for
    // a double (1e400), JSON that stops halfway, and settings of the wrong type or range.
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
        // The folder must pass before the broken file goes in; otherwise the 1 below could come
        // from these common files.
        EXPECT_EQ(checkAssets({assets.dir().string()}), 0);
        assets.write(broken.file, broken.text);
        EXPECT_EQ(checkAssets({assets.dir().string()}), 1) << broken.file;
    }
    // A folder that does not exist gives 2, so a script can tell a mistyped path from assets with
    // errors.
    EXPECT_EQ(checkAssets({"/nonexistent-dir"}), 2);
}

// A folder whose Animators name controllers it lacks, or holds broken, would
// warn for every runner at play: the check reports each at the entry naming it.
TEST(CheckAssets, EveryControllerAnAnimatorNamesIsLoadedAndReportedAtItsPlace) {
    // Three places can name a controller: an object, a child of an object, and a prefab.
    // "humanoid" has no file here, while "broken" has one that does not load, so both kinds of
    // failure are covered.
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
    // Compares only the start of each error, which holds the file, the path to the entry and the
    // controller's name. The loader's own words after "broken" can change without failing this
    // test.
    auto reported = [&](const std::string& text) {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const std::string& e) { return e.starts_with(text); });
    };
    EXPECT_TRUE(
        reported("start.json: /objects/0/components/0/controller: no controller named "
                 "\"humanoid\" (controllers/humanoid.json)"));
    // Paths count from 0: B is /objects/1 and C its first child, hence /objects/1/children/0.
    EXPECT_TRUE(
        reported("start.json: /objects/1/children/0/components/0/controller: controller "
                 "\"broken\": "));
    // The third object only uses the Runner prefab, so the error is expected in the prefab's file,
    // where the name is written, and not at /objects/2.
    EXPECT_TRUE(
        reported("prefabs/Runner.json: /children/0/components/0/controller: no controller "
                 "named \"humanoid\""));

    // Puts the folder right: the prefab now finds the game's own humanoid controller. The broken
    // file has to go as well, since a bad controller fails the check even when no Animator names
    // it, and the new scene drops the object that named it.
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
    // Only physics.json is added between the two runs, which share a process, so layer names must
    // be read from the folder each time. Scene and prefab both use "Lava", and one left unresolved
    // would keep the result at 1.
    assets.write("physics.json", R"({"layers": {"0": "Default", "14": "Lava"}})");
    EXPECT_EQ(checkAssets({assets.dir().string()}), 0);
}

// A Visual names one of the looks the renderer draws; any other name is
// refused where the file writes it.
TEST(CheckAssets, RefusesALookTheRendererDoesNotDraw) {
    TempAssets assets;
    assets.write("build.json", R"({"scenes": ["start.json"]})");
    assets.write(
        "start.json",
        R"({"objects": [{"name": "A", "components": [{"type": "Visual", "look": "gate"}]}]})");
    EXPECT_EQ(checkAssets({assets.dir().string()}), 0);
    // Differs from the accepted scene by one capital letter: look names are matched by exact case.
    assets.write(
        "start.json",
        R"({"objects": [{"name": "A", "components": [{"type": "Visual", "look": "Gate"}]}]})");
    testing::internal::CaptureStdout();
    EXPECT_EQ(checkAssets({assets.dir().string()}), 1);
    const std::string error = testing::internal::GetCapturedStdout();
    // The message lists the looks in a fixed order, so adding or renaming one means changing this
    // text too.
    EXPECT_NE(error.find("start.json: /objects/0/components/0/look: expected solid, floorStrip, "
                         "gate, water, body, crown, pendulum, thrower, course, obstacle or "
                         "ball, got \"Gate\""),
              std::string::npos)
        << error;
}

TEST(CheckAssets, DescribesTheSettingsOfAType) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(checkAssets({"--describe", "PuppetController"}), 0);
    // The whole table is compared, column widths included: the first column is as wide as
    // "muscleWeight", its longest name.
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
    // A missing type name, and a folder given together with --describe, are both refused. One
    // capture spans the two runs and its text is dropped; it must still be ended, as gtest allows
    // one stderr capture at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(checkAssets({"--describe"}), 2);
    EXPECT_EQ(checkAssets({CROWN_ASSET_DIR, "--describe", "RigidBody"}), 2);
    testing::internal::GetCapturedStderr();
}

// A finish or checkpoint must take in a runner however it crosses: the whole
// course's width, and from the floor to the top of its capsule at a jump's peak
// (here 5.3 m/s against 9.81 + 9.81 / 60 m/s²: 1.41 m, plus the 1.8 m capsule).
TEST(CheckAssets, RefusesAFinishOrCheckpointARunnerCanPass) {
    struct Case {
        const char* tag;
        const char* size;  // the volume's, centred 2 m up
        const char* error;
    };
    // The volume's centre is at y 2, so a height of 6 spans -1 to 5 and passes, while a height of
    // 2 spans 1 to 3 and misses both the floor at 0 and the 3.21 needed. A width of 8 spans -4 to
    // 4, exactly the floor's, so equal edges count as covered; a width of 6 leaves a metre free on
    // each side.
    const Case cases[] = {
        {"won", "[8, 6, 1]", nullptr},
        {"checkPoint", "[9, 6, 1]", nullptr},
        {"won", "[8, 2, 1]",
         "start.json: /objects/2: finish volume \"Line\" spans y 1.00 to 3.00; it must reach from "
         "the floor at 0.00 or below to 3.21 or above (a 1.41 m jump plus the 1.80 m capsule), or "
         "a "
         "runner jumps over it"},
        {"checkPoint", "[6, 6, 1]",
         "start.json: /objects/2: checkpoint volume \"Line\" spans x -3.00 to 3.00; the course "
         "under it spans -4.00 to 4.00, so a runner can pass beside it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TempAssets assets;
        assets.write("build.json", R"({"scenes": ["start.json"]})");
        // The order matters: the expected errors name /objects/2, the line. The floor is 1 m thick
        // and centred at -0.5, which puts its top at y 0.
        assets.write("start.json", std::string(R"({"objects": [
            {"name": "Runner", "components": [
                {"type": "CapsuleCollider", "height": 1.8, "radius": 0.35, "center": [0, 0.9, 0]},
                {"type": "RigidBody", "mass": 60},
                {"type": "ThirdPersonCharacter", "groundLayers": ["Default"], "m_JumpPower": 5.3}]},
            {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "BoxCollider", "size": [8, 1, 40]}]},
            {"name": "Line", "tag": ")") +
                                       c.tag + R"(", "transform": {"position": [0, 2, 10]},
             "components": [{"type": "BoxCollider", "isTrigger": true, "size": )" +
                                       c.size + "}]}]}");
        testing::internal::CaptureStdout();
        const int code = checkAssets({assets.dir().string()});
        const std::string out = testing::internal::GetCapturedStdout();
        if (!c.error) {
            EXPECT_EQ(code, 0) << out;
            continue;
        }
        EXPECT_EQ(code, 1);
        EXPECT_NE(out.find(c.error), std::string::npos) << out;
    }
}

// Defaults come from a fresh component of each type, made outside any scene.
TEST(CheckAssets, DescribesEveryRegisteredType) {
    for (const engine::TypeInfo* type : engine::Registry::global().all()) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(checkAssets({"--describe", type->name}), 0);
        // The newline after the name keeps a longer type name with the same beginning from
        // passing.
        EXPECT_TRUE(testing::internal::GetCapturedStdout().starts_with(type->name + "\n"));
    }
}

}  // namespace
}  // namespace crown::test

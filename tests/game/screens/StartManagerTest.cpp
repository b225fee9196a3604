/*
 * Checks that creating a StartManager reads the stored level and asks the runtime for the one
 * after it, kept within 1 to 11. The first test runs a table of stored values against an in-memory
 * world, while the second goes through a real preference file and two stores. In both, the scene
 * source is set before the component is added, since adding it already requests the load, and a
 * later frame carries that load out.
 */
#include "game/screens/StartManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <unistd.h>

#include "game/common/BuildIndex.h"
#include "support/CodeScenes.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using game::StartManager;

TEST(StartManager, RoutesTheStoredProgressToTheNextLevelOnCreation) {
    struct Case {
        std::optional<int> stored;
        int loaded;
        int warnings;
    };
    // The target is the stored value plus one, held to 1..11: 10 gives 11, while 11 and 99 stay at
    // 11. An absent key counts as 0. Only the negative value warns: -3 + 1 = -2 is raised to 1.
    const Case cases[] = {{std::nullopt, 1, 0}, {0, 1, 0},   {5, 6, 0}, {10, 11, 0},
                          {11, 11, 0},          {99, 11, 0}, {-3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        TestWorld world;
        CodeScenes scenes;
        world.runtime.setSceneSource(&scenes);
        // An absent key is left unset rather than written as 0, so the last check can tell whether
        // the router created it.
        if (c.stored) world.preferences.setInt(game::kLevelReachedKey, *c.stored);
        world.create("Start").add<StartManager>();
        EXPECT_TRUE(world.runtime.loadPending()) << "routes when created, not on its first frame";
        world.frames(3);
        EXPECT_EQ(scenes.loaded, std::vector<int>{c.loaded});
        EXPECT_EQ(world.runtime.activeBuildIndex(), c.loaded);
        EXPECT_EQ(world.warnings(), c.warnings);
        EXPECT_EQ(world.preferences.has(game::kLevelReachedKey), c.stored.has_value())
            << "the router writes nothing";
    }
}

// A win stores the level's index in the preference file; the next launch, a
// new process with a new store on that file, routes past it.
TEST(StartManager, ReadsBackTheProgressOfAWinOnTheNextLaunch) {
    // The process id keeps test runs going on at the same time out of each other's file.
    const auto dir =
        std::filesystem::temp_directory_path() / ("crown-start-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "prefs.json";
    Log log(false);
    {
        FilePreferences prefs(file, log);
        prefs.setInt(game::kLevelReachedKey, 4);  // what winning level 4 writes
    }
    FilePreferences relaunched(file, log);
    Runtime runtime(Services{&log, nullptr, &relaunched, nullptr, nullptr});
    CodeScenes scenes;
    runtime.setSceneSource(&scenes);
    runtime.createObject("Start").add<StartManager>();
    runtime.frame(1.0f / 60.0f);
    EXPECT_EQ(runtime.activeBuildIndex(), 5);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace crown::test

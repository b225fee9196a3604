// The standings as a scene file sets them up: references by path, crowns that spin.
#include <gtest/gtest.h>

#include "engine/assets/AssetLibrary.h"
#include "game/race/managerScript.h"
#include "support/SceneText.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// Paths name parent and child, so each crown is found under its own runner. R1 is nearest the
// finish at z = 30, and R0's crown alone carries a CrownMover.
constexpr const char* kScene = R"({"objects": [
  {"name": "Course", "children": [{"name": "FinishLine", "transform": {"position": [0, 0, 100]}}]},
  {"name": "R0", "transform": {"position": [0, 0, 10]},
   "children": [{"name": "Crown", "components": [{"type": "CrownMover", "rotationRate": 90}]}]},
  {"name": "R1", "transform": {"position": [1, 0, 30]}, "children": [{"name": "Crown"}]},
  {"name": "R2", "transform": {"position": [2, 0, 20]}, "children": [{"name": "Crown"}]},
  {"name": "R3", "transform": {"position": [3, 0, 5]}, "children": [{"name": "Crown"}]},
  {"name": "Standings",
   "components": [{"type": "managerScript", "playing": true, "finishLine": "Course/FinishLine",
                   "runners": ["R0", "R1", "R2", "R3"],
                   "crowns": ["R0/Crown", "R1/Crown", "R2/Crown", "R3/Crown"]}]}
]})";

TEST(StandingsScene, TheLeaderWearsTheCrownAndCrownsSpin) {
    TempAssets assets;
    AssetLibrary library{assets.dir()};
    TestWorld world;
    ASSERT_EQ(buildSceneText(world.runtime, library, kScene), "");

    // Two frames are needed for z = 10, 30, 20, 5: the first scan passes the lead from R0 to R2,
    // and the second hands it on to R1, which leaves a single crown on.
    world.frames(2);
    auto crownOn = [&](const char* path) { return world.runtime.find(path)->activeSelf(); };
    EXPECT_FALSE(crownOn("R0/Crown"));
    EXPECT_TRUE(crownOn("R1/Crown"));
    EXPECT_FALSE(crownOn("R2/Crown"));
    EXPECT_FALSE(crownOn("R3/Crown"));
    auto* manager = world.runtime.find("Standings")->get<game::managerScript>();
    EXPECT_EQ(manager->leader(), 1);
    EXPECT_EQ(manager->actualGame, game::managerScript::GameState::playing);

    // R0 takes the lead back; its crown turns 90 degrees per second while shown.
    world.runtime.find("R0")->transform().setPosition(Vec3(0, 0, 50));
    // One frame is enough this time, because a lead that goes to a lower index switches the new
    // crown on and the old one off in the same scan.
    world.frames(1);
    EXPECT_TRUE(crownOn("R0/Crown"));
    EXPECT_FALSE(crownOn("R1/Crown"));
    // The direction is taken once the crown is showing, so the second that follows is spent
    // turning throughout.
    const Vec3 before = world.runtime.find("R0/Crown")->transform().forward();
    world.seconds(1.0f);
    const Vec3 after = world.runtime.find("R0/Crown")->transform().forward();
    // Unit vectors 90 degrees apart have a dot product of 0, which is one second at a rate of 90.
    EXPECT_NEAR(glm::dot(before, after), 0.0f, 1e-3f);
    EXPECT_EQ(world.warnings(), 0);
}

}  // namespace
}  // namespace crown::test

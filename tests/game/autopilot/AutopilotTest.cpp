#include "game/autopilot/Autopilot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collider.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using game::Autopilot;

SceneObject& trigger(TestWorld& world, const char* name, const char* tag, Vec3 at) {
    auto& o = world.create(name, at);
    o.setTag(tag);
    auto& box = o.add<BoxCollider>();
    box.setSize(Vec3(8, 2, 1));
    box.setTrigger(true);
    return o;
}

// A course seen from the start: checkpoints out of order, one behind the
// start, one past the finish.
struct AutopilotOnACourse : ::testing::Test {
    TestWorld world;
    SceneObject& player = world.create("Player", Vec3(0, 0, 2));
    AutopilotOnACourse() {
        player.setTag("Player");
        trigger(world, "C2", "checkPoint", Vec3(1, 1, 30));
        trigger(world, "C1", "checkPoint", Vec3(-1, 1, 15));
        trigger(world, "Behind", "checkPoint", Vec3(0, 1, -5));
        trigger(world, "Beyond", "checkPoint", Vec3(0, 1, 60));
        trigger(world, "Finish", "won", Vec3(0, 1, 45));
    }
};

TEST_F(AutopilotOnACourse, RoutesThroughTheCheckpointsInCourseOrderAndEndsPastTheFinish) {
    Autopilot pilot(world.runtime, Autopilot::Skill::Strong);
    InputFrame frame;
    pilot.poll(frame, 0.0);
    ASSERT_EQ(pilot.route().size(), 3u);
    EXPECT_FLOAT_EQ(pilot.route()[0].z, 15.0f);
    EXPECT_FLOAT_EQ(pilot.route()[1].z, 30.0f);
    EXPECT_FLOAT_EQ(pilot.route()[2].z, 47.0f);
}

TEST_F(AutopilotOnACourse, TouchesDownThenDragsTowardTheNextPointOnScreen) {
    Autopilot pilot(world.runtime, Autopilot::Skill::Strong);
    InputFrame first, second;
    pilot.poll(first, 0.0);
    ASSERT_EQ(first.touches.size(), 1u);
    EXPECT_EQ(first.touches[0].phase, TouchPhase::Began);
    pilot.poll(second, 0.02);
    ASSERT_EQ(second.touches.size(), 1u);
    EXPECT_EQ(second.touches[0].phase, TouchPhase::Moved);
    // No camera: screen up is world +z, right is +x. C1 is ahead and a little left.
    Vec2 drag = second.touches[0].position - first.touches[0].position;
    EXPECT_GT(glm::length(drag), 40.0f);
    EXPECT_GT(drag.y, 0.0f);
    EXPECT_LT(drag.x, 0.0f);
}

TEST_F(AutopilotOnACourse, LiftsTheFingerOnceThePlayerIsPastTheFinish) {
    Autopilot pilot(world.runtime, Autopilot::Skill::Strong);
    InputFrame frame;
    pilot.poll(frame, 0.0);
    pilot.poll(frame, 0.02);
    player.transform().setPosition(Vec3(0, 0, 48));
    InputFrame after;
    pilot.poll(after, 0.04);
    ASSERT_EQ(after.touches.size(), 1u);
    EXPECT_EQ(after.touches[0].phase, TouchPhase::Ended);
    InputFrame idle;
    pilot.poll(idle, 0.06);
    EXPECT_TRUE(idle.touches.empty());
}

// Half a metre before C1 and a metre to its side, the drag follows the route
// a few metres on instead of turning hard for C1 itself.
TEST_F(AutopilotOnACourse, NearAPointAimsAlongTheRouteAhead) {
    Autopilot pilot(world.runtime, Autopilot::Skill::Strong);
    player.transform().setPosition(Vec3(0, 0, 14));
    InputFrame down, drag;
    pilot.poll(down, 0.0);
    pilot.poll(drag, 0.02);
    ASSERT_EQ(drag.touches.size(), 1u);
    const Vec2 d = drag.touches[0].position - down.touches[0].position;
    EXPECT_LT(d.x, 0.0f);
    EXPECT_LT(std::abs(d.x), 0.2f * d.y);  // under 12 degrees; aiming at C1 is 45
}

// The runner drifts sideways by a few millimetres a poll, each turning the aim
// by less than the finger's half-pixel step: the turns add up to a move.
TEST_F(AutopilotOnACourse, ASlowTurnOfTheAimStillMovesTheFinger) {
    Autopilot pilot(world.runtime, Autopilot::Skill::Strong);
    InputFrame frame;
    pilot.poll(frame, 0.0);
    pilot.poll(frame, 0.02);
    int moves = 0;
    for (int i = 1; i <= 100; ++i) {
        player.transform().setPosition(Vec3(0.005f * i, 0, 2));
        InputFrame f;
        pilot.poll(f, 0.02 * (i + 1));
        ASSERT_EQ(f.touches.size(), 1u);
        moves += f.touches[0].phase == TouchPhase::Moved;
    }
    EXPECT_GT(moves, 0);
}

}  // namespace
}  // namespace crown::test

#include "game/autopilot/Autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/autopilot/AutopilotHint.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using game::Autopilot;
using Kind = game::AutopilotHint::Kind;

SceneObject& hinted(TestWorld& world, const char* name, Kind kind, Vec3 at, float radius = 4.0f) {
    auto& o = world.create(name, at);
    auto& hint = o.add<game::AutopilotHint>();
    hint.kind = kind;
    hint.radius = radius;
    return o;
}

// A course seen from the start: checkpoints out of order, one behind the
// start, one past the finish.
struct AutopilotOnACourse : ::testing::Test {
    TestWorld world;
    SceneObject& player = world.create("Player", Vec3(0, 0, 2));
    AutopilotOnACourse() {
        player.setTag("Player");
        hinted(world, "C2", Kind::prefer, Vec3(1, 1, 30));
        hinted(world, "C1", Kind::prefer, Vec3(-1, 1, 15));
        hinted(world, "Behind", Kind::prefer, Vec3(0, 1, -5));
        hinted(world, "Beyond", Kind::prefer, Vec3(0, 1, 60));
        hinted(world, "Finish", Kind::finish, Vec3(0, 1, 45));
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

// A push pad on the straight line between two points: the strong bot's route
// passes it with room to spare on the side nearer its line, the weak one's runs
// over it; a pad off to the side leaves the line straight.
TEST(AutopilotHints, TheStrongRouteGoesRoundAnAvoidedPadOnItsWay) {
    struct Case {
        float padX;
        Autopilot::Skill skill;
        float closest;   // the route's least distance from the pad's middle across it, at least
        float farthest;  // and at most
    };
    for (Case c : {Case{0.3f, Autopilot::Skill::Strong, 2.0f, 1e9f},
                   Case{0.3f, Autopilot::Skill::Weak, 0.0f, 0.5f},
                   Case{3.0f, Autopilot::Skill::Strong, 2.9f, 3.1f}}) {
        SCOPED_TRACE(testing::Message() << "pad at x " << c.padX);
        TestWorld world;
        SceneObject& player = world.create("Player", Vec3(0, 0, 2));
        player.setTag("Player");
        hinted(world, "Check", Kind::prefer, Vec3(0, 1, 24));
        hinted(world, "Finish", Kind::finish, Vec3(0, 1, 40));
        const Vec3 pad(c.padX, 0.6f, 12.0f);
        hinted(world, "Pad", Kind::avoid, pad, 1.0f);

        Autopilot pilot(world.runtime, c.skill);
        InputFrame frame;
        pilot.poll(frame, 0.0);
        // The route is a line x(z) from the start through its points.
        auto xAt = [&](float z) {
            Vec3 before = player.transform().position();
            for (const Vec3& p : pilot.route()) {
                if (p.z >= z)
                    return before.x + (p.x - before.x) * (z - before.z) / (p.z - before.z);
                before = p;
            }
            return before.x;
        };
        float closest = 1e9f;
        for (float z = pad.z - 1.0f; z <= pad.z + 1.0f; z += 0.1f)
            closest = std::min(closest, std::abs(xAt(z) - pad.x));
        EXPECT_GE(closest, c.closest);
        EXPECT_LE(closest, c.farthest);
        EXPECT_FLOAT_EQ(pilot.route().back().z, 42.0f);
    }
}

}  // namespace
}  // namespace crown::test

#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

struct Shot {
    const char* name;
    Sweep sweep;
    float speed;  // m/s at a 2 cm wall 0.8 m away
    bool stops;
};

class SweepRule : public ::testing::TestWithParam<Shot> {};

// A small ball (10 cm across, no gravity) shot at a thin wall: swept, it
// stops at the wall; not swept, a step carries it past the wall unseen.
TEST_P(SweepRule, DecidesWhetherASmallFastBallPassesAThinWall) {
    const Shot shot = GetParam();
    PhysicsScene scene;
    scene.box("wall", Vec3(1.0f, 0.0f, 0.0f), Vec3(0.02f, 4.0f, 4.0f));
    // Its steps end 0.3 m before the wall and 0.2 m past it.
    RigidBody& ball = scene.ball("ball", Vec3(0.2f, 0.0f, 0.0f), 0.05f);
    ball.setUseGravity(false);
    ball.setSweep(shot.sweep);
    ball.setVelocity(Vec3(shot.speed, 0.0f, 0.0f));
    scene.steps(10);
    if (shot.stops) {
        EXPECT_LT(ball.position().x, 1.0f);
    } else {
        EXPECT_GT(ball.position().x, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, SweepRule,
                         // At 25 m/s a step moves it 0.5 m, five times its size: fast for it.
                         ::testing::Values(Shot{"whenFastAt25", Sweep::WhenFast, 25.0f, true},
                                           Shot{"alwaysAt25", Sweep::Always, 25.0f, true},
                                           Shot{"neverAt25", Sweep::Never, 25.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crown::test

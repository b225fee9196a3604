/*
 * Spins a crown for one simulated second and measures the angle it has turned. Its up and forward
 * axes are read before CrownMover is added and again after the run. Cases differ in frame length,
 * so the result must depend on elapsed time and not on the number of frames.
 */
#include "game/race/CrownMover.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/TestWorld.h"

namespace crown::test {
namespace {

using game::CrownMover;

struct SpinCase {
    float rate;
    float dt;
    float tiltDegrees;  // about x, before spinning
};

class CrownSpin : public testing::TestWithParam<SpinCase> {};

TEST_P(CrownSpin, TurnsRateTimesElapsedTimeAboutItsOwnUpAxis) {
    const SpinCase c = GetParam();
    TestWorld world;
    auto& crown = world.create("crown");
    crown.transform().setRotation(eulerDegrees(Vec3(c.tiltDegrees, 0, 0)));
    const Vec3 up = crown.transform().up();
    const Vec3 forward = crown.transform().forward();
    crown.add<CrownMover>().rotationRate = c.rate;

    world.seconds(1.0f, c.dt);

    const Vec3 nowForward = crown.transform().forward();
    // An unmoved up axis proves the turn is about the crown's own axis; the case tilted by 30
    // degrees would fail here if it spun about the world's.
    EXPECT_NEAR(glm::length(crown.transform().up() - up), 0.0f, 1e-4f);
    // Signed angle from the old forward to the new one about the crown's up axis.
    const float angle =
        std::atan2(glm::dot(glm::cross(forward, nowForward), up), glm::dot(forward, nowForward)) *
        kRadToDeg;
    // After one second the angle equals the rate in degrees. atan2 yields -180 to 180, so rates in
    // the table must stay inside that range.
    EXPECT_NEAR(angle, c.rate, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Crowns, CrownSpin,
                         testing::Values(SpinCase{45.0f, 1.0f / 30.0f, 0.0f},
                                         SpinCase{45.0f, 1.0f / 144.0f, 0.0f},
                                         SpinCase{-60.0f, 1.0f / 60.0f, 0.0f},
                                         SpinCase{0.0f, 1.0f / 60.0f, 0.0f},
                                         SpinCase{90.0f, 1.0f / 50.0f, 30.0f}));

}  // namespace
}  // namespace crown::test

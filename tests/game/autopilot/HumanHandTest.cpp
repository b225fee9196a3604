#include "game/autopilot/HumanHand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace crown::test {
namespace {

using engine::Vec2;

constexpr double kDt = 1.0 / 60.0;

// The way to go turns from straight ahead to the right at 1 s: each hand
// keeps to the old way for its reaction time, then glides over within about
// its travel time, and points the new way give or take its aiming error.
TEST(HumanHand, ReactsLateGlidesOverAndAimsWithinItsError) {
    for (const game::HandFigures& figures : game::kHands) {
        SCOPED_TRACE(std::string(figures.name));
        game::HumanHand hand(figures, 5);
        const double turn = 1.0;
        const double settled = turn + figures.reaction + 2.0 * figures.fingerTravel;
        const float maxError = figures.aimNoise * 3.14159265f / 180.0f + 0.05f;
        for (double t = 0.0; t < 3.0; t += kDt) {
            const Vec2 wanted = t < turn ? Vec2(0, 1) : Vec2(1, 0);
            const Vec2 finger = hand.follow(wanted, t);
            if (finger == Vec2(0.0f)) continue;                  // lifted, or not yet reacting
            const float angle = std::atan2(finger.x, finger.y);  // 0 ahead, pi/2 right
            if (t > figures.reaction && t < turn + figures.reaction - kDt) {
                EXPECT_LT(std::abs(angle), maxError) << "at " << t;
            } else if (t > settled) {
                EXPECT_LT(std::abs(angle - 1.5707963f), maxError) << "at " << t;
            }
        }
    }
}

TEST(HumanHand, LiftsTheFingerAsOftenAsItsTableSays) {
    for (const game::HandFigures& figures : game::kHands) {
        SCOPED_TRACE(std::string(figures.name));
        game::HumanHand hand(figures, 9);
        int lifts = 0;
        bool down = false;
        for (double t = 0.0; t < 600.0; t += kDt) {
            const bool nowDown = hand.follow(Vec2(0, 1), t) != Vec2(0.0f);
            if (down && !nowDown) ++lifts;
            down = nowDown;
        }
        const double expected = figures.liftsPerMinute * 10.0;  // ten minutes
        EXPECT_NEAR(lifts, expected, 3.0 * std::sqrt(expected) + 0.5);
    }
}

}  // namespace
}  // namespace crown::test

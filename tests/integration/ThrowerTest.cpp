// A thrower's balls come onto the track on every level that has throwers:
// over the rail, down on the floor between the rails, not off the course.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GameSession.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "support/QuietSession.h"

namespace crown::test {
namespace {

constexpr float kTrackHalf = 4.0f;

TEST(Thrower, EveryBallThrownLandsOnTheTrack) {
    int levelsWithThrowers = 0;
    for (int level = 1; level <= 11; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        app::GameSession session(quietSession(3));
        engine::Runtime& runtime = session.runtime();
        runtime.loadScene(level);
        runtime.frame(0.02f);
        if (!runtime.find("Course/Thrower01")) continue;
        ++levelsWithThrowers;
        // The first throws come 2 and 2.5 s after the load; by 3.5 s both
        // balls have crossed the rail and come down.
        int balls = 0;
        for (int frame = 2; frame <= 175; ++frame) runtime.frame(0.02f);
        for (const engine::SphereCollider* ball : runtime.componentsOf<engine::SphereCollider>()) {
            if (ball->object().name() != "Ball") continue;  // a copy of the Ball prefab
            const engine::Vec3 at = ball->transform().position();
            ++balls;
            EXPECT_LT(std::abs(at.x), kTrackHalf) << "ball at x " << at.x;
            EXPECT_NEAR(at.y, ball->radius(), 0.05f) << "ball at y " << at.y;
        }
        EXPECT_GE(balls, 2);
    }
    EXPECT_EQ(levelsWithThrowers, 6);
}

}  // namespace
}  // namespace crown::test

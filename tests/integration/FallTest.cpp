// A runner that leaves a real course falls into the losing zone under it and
// comes to rest on the floor below, on every level.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "support/QuietSession.h"

namespace crown::test {
namespace {

using engine::Vec3;

TEST(Falls, SLOW_ThePlayerOffTheCourseLosesAndComesToRestOnTheFloor) {
    for (int level = 1; level <= 11; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        app::GameSession session(quietSession(3));
        engine::Runtime& runtime = session.runtime();
        runtime.loadScene(level);
        for (int i = 0; i < 10; ++i) runtime.frame(0.02f);
        engine::SceneObject* player = runtime.find("Player");
        engine::SceneObject* panel = runtime.find("Canvas/PanelRestart");
        ASSERT_TRUE(player && panel);
        auto& body = *player->get<engine::RigidBody>();
        // Thrown off sideways, well clear of the course.
        body.setPosition(Vec3(15.0f, 2.0f, 20.0f));
        body.setVelocity(Vec3(12.0f, 8.0f, 0.0f));
        for (int i = 0; i < 400; ++i) runtime.frame(0.02f);
        EXPECT_TRUE(panel->activeSelf());
        // The floor's top lies at y = -17.5, under the sea drawn at -15.
        EXPECT_NEAR(body.position().y, -17.5f, 0.05f);
        EXPECT_NEAR(body.velocity().y, 0.0f, 0.05f);
    }
}

}  // namespace
}  // namespace crown::test

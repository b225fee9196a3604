#include "engine/view/FollowCamera.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace crown::test {
namespace {

TEST(FollowCamera, SitsBehindItsTargetLookingForwardAndEasesAfterIt) {
    TestWorld world;
    auto& target = world.create("Target", Vec3(0, 0, 0));
    auto& camera = world.create("Camera").add<FollowCamera>();
    camera.target = target.ref(&target.transform());
    camera.offset = Vec3(0, 4, -7);
    world.frames(1);
    EXPECT_NEAR(glm::distance(camera.transform().position(), Vec3(0, 4, -7)), 0.0f, 1e-4f);
    // Looking ahead along +z and down toward the target.
    EXPECT_GT(camera.transform().forward().z, 0.8f);
    EXPECT_LT(camera.transform().forward().y, 0.0f);
    EXPECT_NEAR(camera.transform().right().x, 1.0f, 1e-3f);

    target.transform().setPosition(Vec3(0, 0, 10));
    world.frames(1);
    const float z = camera.transform().position().z;
    EXPECT_GT(z, -7.0f);  // moved toward the target...
    EXPECT_LT(z, 3.0f);   // ...but not all the way in one frame
    world.seconds(3.0f);
    EXPECT_NEAR(camera.transform().position().z, 3.0f, 0.01f);
}

}  // namespace
}  // namespace crown::test

/*
 * Surrounds the one right camera with others that each miss a condition, the tag, its exact case
 * or being active, so a lookup that skips one of them can be caught.
 */
#include "engine/view/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

TEST(Camera, TheMainCameraIsTheActiveCameraTaggedMainCamera) {
    TestWorld world;
    EXPECT_EQ(Camera::main(world.runtime), nullptr);
    world.create("untagged").add<Camera>();
    SceneObject& hidden = world.create("hidden");
    hidden.setTag("MainCamera");
    hidden.add<Camera>();
    // A search in order of creation that ignored the active state would meet this one before main.
    hidden.setActive(false);
    SceneObject& main = world.create("main");
    main.setTag("MainCamera");
    Camera& camera = main.add<Camera>();
    SceneObject& lower = world.create("lowercase");
    lower.setTag("maincamera");  // tags compare exactly
    lower.add<Camera>();
    EXPECT_EQ(Camera::main(world.runtime), &camera);
    EXPECT_EQ(world.runtime.findWithTag("MainCamera"), &main);
    EXPECT_TRUE(main.compareTag("MainCamera"));
    EXPECT_FALSE(main.compareTag("mainCamera"));
}

}  // namespace
}  // namespace crown::test

/*
 * Checks that two bodies told to ignore each other pass through, and that destroying one of them
 * clears the pair. Each case drops a ball onto a kinematic slab and judges by its height after 100
 * steps.
 */
#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

TEST(RigidBody, IgnoredPairsPassThroughEachOther) {
    for (bool ignore : {false, true}) {
        PhysicsScene world;
        SceneObject& slab = world.box("floor", Vec3(0, 0, 0), Vec3(4, 1, 4));
        RigidBody& floor = slab.add<RigidBody>();
        floor.setKinematic(true);
        RigidBody& dropped = world.ball("dropped", Vec3(0, 3, 0), 0.5f);
        if (ignore) {
            EXPECT_TRUE(dropped.ignoreCollisions(floor));
            EXPECT_TRUE(dropped.ignoreCollisions(floor));  // twice is once
        }
        world.steps(100);
        // The slab's top is at 0.5, so a ball of radius 0.5 that collides rests at y = 1; one that
        // ignores the slab is far below -3 after two seconds.
        EXPECT_EQ(dropped.position().y < -3.0f, ignore);
        EXPECT_EQ(dropped.position().y > 0.9f, !ignore);
    }
}

TEST(RigidBody, APartnerThatGoesLeavesNoTraceInTheIgnoredList) {
    PhysicsScene world;
    RigidBody& a = world.ball("a", Vec3(0, 3, 0), 0.5f);
    {
        RigidBody& b = world.ball("b", Vec3(5, 3, 0), 0.5f);
        ASSERT_TRUE(a.ignoreCollisions(b));
        // Destroyed while a still ignores it; b dangles from here on.
        world.runtime.destroyImmediate(b.object());
    }
    // A new body may reuse the old one's memory; it must still collide.
    SceneObject& slab = world.box("floor", Vec3(0, 0, 0), Vec3(4, 1, 4));
    slab.add<RigidBody>().setKinematic(true);
    world.steps(100);
    EXPECT_GT(a.position().y, 0.9f);

    PhysicsScene none;
    RigidBody& lone = none.ball("lone", Vec3(0), 0.5f);
    // A body cannot be paired with itself.
    EXPECT_FALSE(lone.ignoreCollisions(lone));
}

}  // namespace
}  // namespace crown::test

/*
 * Runs an object carrying a lifetime through simulated time and watches a Ref to it: the Ref turns
 * false once the object is removed, and stays true when the lifetime is rejected.
 */
#include "game/obstacles/DestroyAfter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/TestWorld.h"

namespace crown::test {
namespace {

using game::DestroyAfter;

TEST(DestroyAfter, RemovesItsObjectOnceTheLifetimeHasPassed) {
    TestWorld world;
    auto& ball = world.create("ball");
    ball.add<DestroyAfter>().lifetime = 1.0f;
    Ref<SceneObject> held = ball.ref();
    world.seconds(0.9f, 0.05f);
    EXPECT_TRUE(held);
    world.seconds(0.2f, 0.05f);
    EXPECT_FALSE(held);
    EXPECT_EQ(world.warnings(), 0);
}

TEST(DestroyAfter, KeepsTheObjectAndWarnsForALifetimeThatIsNotAboveZero) {
    // NAN is listed because NAN <= 0 is false, so a check written that way would let it through.
    for (float lifetime : {0.0f, -1.0f, NAN}) {
        TestWorld world;
        auto& ball = world.create("ball");
        ball.add<DestroyAfter>().lifetime = lifetime;
        Ref<SceneObject> held = ball.ref();
        world.seconds(2.0f);
        EXPECT_TRUE(held) << lifetime;
        ASSERT_EQ(world.warnings(), 1) << lifetime;
        EXPECT_NE(world.lines.back().text.find("\"ball\""), std::string::npos);
    }
}

}  // namespace
}  // namespace crown::test

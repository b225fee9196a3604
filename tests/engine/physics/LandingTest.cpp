#include <gtest/gtest.h>

#include <algorithm>

#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

struct Drop {
    const char* name;
    bool meshGround;
    bool ball;  // else a runner's capsule
    float speed;
};

class Landing : public ::testing::TestWithParam<Drop> {};

// A body thrown down onto the ground never ends a step deeper in it than
// 0.05, and once it has come to rest it never moves upward.
TEST_P(Landing, EndsNoStepDeepInTheGroundAndRestsWithoutRising) {
    const Drop drop = GetParam();
    PhysicsScene scene;
    if (drop.meshGround) {
        scene.groundMesh("ground", 20.0f, -20.0f, 20.0f);
    } else {
        scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
    }
    // Starting 1.3 m up, so that the landing step falls anywhere in the last 0.5 m.
    const float radius = 0.35f;
    RigidBody& body = drop.ball ? scene.ball("body", Vec3(0.0f, 1.3f + radius, 0.0f), radius)
                                : scene.capsule("body", Vec3(0.0f, 1.3f, 0.0f), radius);
    auto bottom = [&] { return body.position().y - (drop.ball ? radius : 0.0f); };
    body.setVelocity(Vec3(0.0f, -drop.speed, 0.0f));
    float deepest = 0.0f;
    for (int i = 0; i < 25; ++i) {
        scene.steps(1);
        deepest = std::min(deepest, bottom());
    }
    EXPECT_GE(deepest, -0.05f);
    float fastestUp = -1.0f;
    for (int i = 0; i < 200; ++i) {
        scene.steps(1);
        fastestUp = std::max(fastestUp, body.velocity().y);
        deepest = std::min(deepest, bottom());
    }
    EXPECT_LE(fastestUp, 0.0f);
    EXPECT_GE(deepest, -0.05f);
    EXPECT_NEAR(bottom(), 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Drops, Landing,
                         ::testing::Values(Drop{"capsuleOnBoxAt3", false, false, 3.0f},
                                           Drop{"capsuleOnBoxAt6", false, false, 6.0f},
                                           Drop{"capsuleOnBoxAt8", false, false, 8.0f},
                                           Drop{"capsuleOnBoxAt12", false, false, 12.0f},
                                           Drop{"capsuleOnBoxAt25", false, false, 25.0f},
                                           Drop{"capsuleOnMeshAt25", true, false, 25.0f},
                                           Drop{"ballOnBoxAt25", false, true, 25.0f},
                                           Drop{"ballOnMeshAt12", true, true, 12.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crown::test

// A ball with a hit reporter raises one hit cue, about the runner it meets and
// where the ball is, and none for a runner it passes by.
#include "game/obstacles/HitReporter.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/common/Cues.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

constexpr int kRunnerLayer = 9, kBallLayer = 12;

TEST(HitReporter, RaisesOneHitAboutTheRunnerItMeetsAndNoneForOneItMisses) {
    struct Case {
        float aimX;  // where across the runner the ball flies
        int hits;
    };
    for (Case c : {Case{0.0f, 1}, Case{3.0f, 0}}) {
        SCOPED_TRACE(c.aimX);
        TestWorld world;
        SceneObject& runner = world.create("Runner", Vec3(0, 0, 0));
        runner.setLayer(kRunnerLayer);
        auto& capsule = runner.add<CapsuleCollider>();
        capsule.setHeight(1.8f);
        capsule.setRadius(0.35f);
        capsule.setCenter(Vec3(0, 0.9f, 0));

        SceneObject& ball = world.create("Ball", Vec3(c.aimX, 1.2f, -4));
        ball.setLayer(kBallLayer);
        ball.add<SphereCollider>().setRadius(0.3f);
        auto& body = ball.add<RigidBody>();
        body.setUseGravity(false);
        auto& reporter = ball.add<game::HitReporter>();
        reporter.runnerLayers = LayerMask::of(kRunnerLayer);
        body.setVelocity(Vec3(0, 0, 8));

        std::vector<Cue> hits;
        auto listening = world.runtime.cues().subscribe([&](const Cue& cue) {
            if (std::string_view(cue.kind) == game::cues::kHit) hits.push_back(cue);
        });
        world.seconds(1.5f);
        ASSERT_EQ(static_cast<int>(hits.size()), c.hits);
        if (c.hits == 0) continue;
        EXPECT_EQ(hits[0].object, &runner);
        // At the ball, just before it touches the capsule's front.
        EXPECT_NEAR(hits[0].position.z, -0.65f, 0.25f);
        EXPECT_NEAR(hits[0].amount, 8.0f, 0.01f);
    }
}

}  // namespace
}  // namespace crown::test

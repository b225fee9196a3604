#include <gtest/gtest.h>

#include <cmath>

#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

// Adds one force in its first fixed update.
class OnePush : public Component {
public:
    Vec3 force{0.0f};
    ForceMode mode = ForceMode::Force;

protected:
    void fixedUpdate() override {
        if (done_) return;
        done_ = true;
        get<RigidBody>()->addForce(force, mode);
    }

private:
    bool done_ = false;
};

struct ForceCase {
    ForceMode mode;
    float mass;
    float expectedVelocity;  // along x after one step of 0.02 s
};

class ForceModeTest : public testing::TestWithParam<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityByItsOwnRuleInTheStepAfterTheFixedUpdate) {
    const ForceCase c = GetParam();
    PhysicsScene scene;
    RigidBody& body = scene.ball("ball", Vec3(0.0f, 5.0f, 0.0f), 0.5f, c.mass);
    body.setUseGravity(false);
    auto& push = body.object().add<OnePush>();
    push.force = Vec3(10.0f, 0.0f, 0.0f);
    push.mode = c.mode;

    scene.steps(1);
    EXPECT_NEAR(body.velocity().x, c.expectedVelocity, 1e-5f);
    scene.steps(3);  // the push is used up
    EXPECT_NEAR(body.velocity().x, c.expectedVelocity, 1e-5f);
    EXPECT_FLOAT_EQ(body.velocity().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         testing::Values(ForceCase{ForceMode::Force, 1.0f, 10.0f * 0.02f},
                                         ForceCase{ForceMode::Force, 30.0f, 10.0f * 0.02f / 30.0f},
                                         ForceCase{ForceMode::Acceleration, 1.0f, 10.0f * 0.02f},
                                         ForceCase{ForceMode::Acceleration, 30.0f, 10.0f * 0.02f},
                                         ForceCase{ForceMode::Impulse, 1.0f, 10.0f},
                                         ForceCase{ForceMode::Impulse, 30.0f, 10.0f / 30.0f},
                                         ForceCase{ForceMode::VelocityChange, 1.0f, 10.0f},
                                         ForceCase{ForceMode::VelocityChange, 30.0f, 10.0f}));

TEST(RigidBodyTest, GravityPullsDynamicBodiesAndTheirTransformsFollow) {
    PhysicsScene scene;
    RigidBody& body = scene.ball("ball", Vec3(0.0f, 10.0f, 0.0f));
    scene.steps(50);  // one second
    EXPECT_NEAR(body.velocity().y, -9.81f, 0.01f);
    EXPECT_NEAR(body.transform().position().y, 10.0f - 0.5f * 9.81f, 0.15f);

    scene.physics().setGravity(Vec3(0.0f));
    const Vec3 v = body.velocity();
    scene.steps(10);
    EXPECT_NEAR(body.velocity().y, v.y, 1e-4f);
}

TEST(RigidBodyTest, LockedRotationStaysPutUnderAnOffCentreHit) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "free");
        PhysicsScene scene;
        scene.physics().setGravity(Vec3(0.0f));
        SceneObject& boxObject = scene.box("box", Vec3(0.0f), Vec3(1.0f));
        auto& box = boxObject.add<RigidBody>();
        box.setRotationLocks(locked, locked, locked);
        RigidBody& hammer = scene.ball("hammer", Vec3(0.45f, 0.0f, -3.0f), 0.2f, 5.0f);
        hammer.setVelocity(Vec3(0.0f, 0.0f, 10.0f));

        scene.steps(40);
        const float turned = glm::angle(box.transform().rotation()) * kRadToDeg;
        EXPECT_GT(box.transform().position().z, 0.1f);  // it was hit
        if (locked) {
            EXPECT_NEAR(turned, 0.0f, 1e-3f);
        } else {
            EXPECT_GT(turned, 5.0f);
        }
    }
}

TEST(RigidBodyTest, KinematicBodyMovedByItsTransformPushesADynamicBall) {
    PhysicsScene scene;
    scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
    SceneObject& pusher = scene.box("pusher", Vec3(-3.0f, 0.5f, 0.0f), Vec3(1.0f));
    pusher.add<RigidBody>().setKinematic(true);
    RigidBody& ball = scene.ball("ball", Vec3(0.0f, 0.5f, 0.0f));
    scene.steps(10);  // settle
    EXPECT_NEAR(ball.transform().position().x, 0.0f, 1e-3f);

    for (int i = 0; i < 100; ++i) {  // 2 m/s for 2 s
        pusher.transform().setPosition(pusher.transform().position() + Vec3(0.04f, 0.0f, 0.0f));
        scene.steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);  // the kinematic body is not moved
    EXPECT_GT(ball.transform().position().x, 1.9f);             // ahead of the pusher's face
    EXPECT_GT(ball.velocity().x, 1.0f);
}

TEST(RigidBodyTest, StaticColliderMovedByItsTransformPushesToo) {
    PhysicsScene scene;
    scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
    SceneObject& wall = scene.box("wall", Vec3(-3.0f, 0.5f, 0.0f), Vec3(1.0f));
    RigidBody& ball = scene.ball("ball", Vec3(0.0f, 0.5f, 0.0f));
    for (int i = 0; i < 100; ++i) {
        wall.transform().setPosition(wall.transform().position() + Vec3(0.04f, 0.0f, 0.0f));
        scene.steps(1);
    }
    EXPECT_GT(ball.transform().position().x, 1.9f);
}

TEST(RigidBodyTest, TeleportingTheTransformMovesTheBody) {
    PhysicsScene scene;
    RigidBody& body = scene.ball("ball", Vec3(0.0f, 1.0f, 0.0f));
    body.setUseGravity(false);
    body.setVelocity(Vec3(1.0f, 0.0f, 0.0f));
    scene.steps(1);
    body.transform().setPosition(Vec3(100.0f, 1.0f, 0.0f));
    scene.steps(1);
    EXPECT_NEAR(body.transform().position().x, 100.02f, 1e-3f);
    body.setPosition(Vec3(-5.0f, 2.0f, 0.0f));
    EXPECT_EQ(body.position(), Vec3(-5.0f, 2.0f, 0.0f));
    auto hit = scene.physics().raycast(Vec3(-5.0f, 10.0f, 0.0f), Vec3(0, -1, 0), 20.0f);
    ASSERT_TRUE(hit);  // queries see the new place at once
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-4f);
}

TEST(RigidBodyTest, RefusesBadNumbersAndKeepsItsLastGoodState) {
    PhysicsScene scene;
    RigidBody& body = scene.ball("ball", Vec3(0.0f, 1.0f, 0.0f), 0.5f, 2.0f);
    body.setUseGravity(false);
    body.setVelocity(Vec3(1.0f, 2.0f, 3.0f));
    const float nan = std::nanf("");
    const float inf = INFINITY;
    const int before = scene.warnings();

    body.setMass(0.0f);
    body.setMass(-3.0f);
    body.setMass(nan);
    body.setDrag(-1.0f);
    body.setVelocity(Vec3(nan, 0.0f, 0.0f));
    body.setPosition(Vec3(0.0f, inf, 0.0f));
    body.addForce(Vec3(nan), ForceMode::Impulse);
    body.addForce(Vec3(inf, 0.0f, 0.0f), ForceMode::Force);
    // A force that overflows every step, as extreme settings make, is not a flood.
    for (int i = 0; i < 100; ++i) body.addForce(Vec3(inf), ForceMode::Force);

    // Each bad mass or drag warns; the body's non-finite vectors warn once in all.
    EXPECT_EQ(scene.warnings() - before, 5);
    EXPECT_EQ(body.mass(), 2.0f);
    EXPECT_EQ(body.drag(), 0.0f);
    EXPECT_EQ(body.velocity(), Vec3(1.0f, 2.0f, 3.0f));
    scene.steps(5);
    EXPECT_TRUE(isFinite(body.transform().position()));
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-5f);
}

TEST(RigidBodyTest, WorksWithoutAPhysicsSystem) {
    Runtime runtime;  // no standard systems
    SceneObject& o = runtime.createObject("loose");
    auto& body = o.add<RigidBody>();
    body.addForce(Vec3(0.0f, 0.0f, 6.0f), ForceMode::VelocityChange);
    EXPECT_EQ(body.velocity(), Vec3(0.0f, 0.0f, 6.0f));
    runtime.frame(0.1f);
    EXPECT_EQ(o.transform().position(), Vec3(0.0f));
}

}  // namespace
}  // namespace crown::test

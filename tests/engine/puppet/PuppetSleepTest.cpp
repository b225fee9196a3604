// Puppets that no camera can see sleep on their target's pose, and wake
// when they come into view, are thrown or their target is pushed.
#include <gtest/gtest.h>

#include "engine/PuppetVisibility.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Joint.h"
#include "engine/puppet/PuppetController.h"
#include "engine/view/Camera.h"
#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

// A camera at the origin looking along +z, and a runner with its puppet 20 m
// behind it, where it cannot see them.
struct SleepScene : PhysicsScene {
    SceneObject& floor = box("floor", Vec3(0, -0.5f, -20), Vec3(40, 1, 200));
    Camera& camera = create("camera", Vec3(0, 3, 0)).add<Camera>();
    RigidBody& runner = capsule("runner", Vec3(0, 0, -20));
    Animator& animator = runner.object().add<Animator>();
    PuppetController& puppet = create("puppet").add<PuppetController>();

    SleepScene() { puppet.setTarget(&runner.object()); }

    // Worst distance from a body part to where the pose puts it.
    float worstError() const {
        float worst = 0.0f;
        for (Bone b : PuppetController::muscleBones())
            worst = std::max(worst, glm::distance(puppet.muscleBody(b)->position(),
                                                  puppet.targetPlacement(b).position));
        return worst;
    }
    int kinematicParts() const {
        int n = 0;
        for (Bone b : PuppetController::muscleBones()) n += puppet.muscleBody(b)->isKinematic();
        return n;
    }
    int connectedJoints() const {
        int n = 0;
        for (const auto& m : puppet.muscles())
            if (const Joint* j = m.object->get<Joint>()) n += j->connected();
        return n;
    }
    void turnCameraAround() { camera.transform().setRotation(eulerDegrees(Vec3(0, 180, 0))); }
};

TEST(PuppetSleep, AnUnseenPuppetSleepsOnItsRunnersPoseAndWakesWhenSeen) {
    SleepScene s;
    s.steps(10);
    EXPECT_FALSE(s.puppet.inView());
    EXPECT_FALSE(s.puppet.asleep());  // not yet out of view for long
    s.steps(25);
    ASSERT_TRUE(s.puppet.asleep());
    EXPECT_EQ(s.kinematicParts(), 11);
    EXPECT_EQ(s.connectedJoints(), 0);

    // Running, it is placed on the pose at each step; the frame's animation
    // then carries the pose on by one step's run (12 cm at 6 m/s).
    s.animator.setFloat("Forward", 1.0f);
    s.steps(40);
    ASSERT_TRUE(s.puppet.asleep());
    EXPECT_GT(s.runner.object().transform().position().z, -19.0f);
    EXPECT_LT(s.worstError(), 0.2f);

    // Seen, it is simulated again at once, moving with its runner.
    s.turnCameraAround();
    s.steps(1);
    EXPECT_TRUE(s.puppet.inView());
    EXPECT_FALSE(s.puppet.asleep());
    EXPECT_EQ(s.kinematicParts(), 0);
    EXPECT_EQ(s.connectedJoints(), 10);
    const Vec3 hips = s.puppet.muscleBody(Bone::Hips)->velocity();
    EXPECT_GT(hips.z, 4.0f);
    s.steps(50);
    EXPECT_FALSE(s.puppet.asleep());
    EXPECT_LT(s.worstError(), 0.1f);  // following as a pinned puppet does
}

TEST(PuppetSleep, AThrowOrAPushOnTheRunnerWakesASleepingPuppet) {
    {
        // A push pad's throw: the pin weight goes to 0 and a force lifts the hips.
        SleepScene s;
        s.steps(35);
        ASSERT_TRUE(s.puppet.asleep());
        s.puppet.setPinWeight(0.0f);
        EXPECT_FALSE(s.puppet.asleep());
        RigidBody& hips = *s.puppet.muscleBody(Bone::Hips);
        const float before = hips.position().y;
        hips.addForce(Vec3(0, 26000, 0));
        s.steps(10);
        EXPECT_GT(hips.position().y, before + 0.5f);
        EXPECT_FALSE(s.puppet.asleep());  // thrown: it stays awake until pinned again
        s.steps(50);
        EXPECT_FALSE(s.puppet.asleep());
        s.puppet.setPinWeight(1.0f);
        s.steps(30);
        EXPECT_TRUE(s.puppet.asleep());
    }
    {
        // Something knocks the runner sideways.
        SleepScene s;
        s.steps(35);
        ASSERT_TRUE(s.puppet.asleep());
        s.runner.addForce(Vec3(5, 0, 0), ForceMode::VelocityChange);
        s.steps(1);
        EXPECT_FALSE(s.puppet.asleep());
        EXPECT_EQ(s.kinematicParts(), 0);
    }
}

TEST(PuppetSleep, TheViewIsTheCamerasOwnTakenAsWideAsAnyScreen) {
    TestWorld world;
    Camera& camera = world.create("camera").add<Camera>();  // 60 degrees, looking along +z
    camera.farClip = 100.0f;
    struct Case {
        Vec3 centre;
        bool shown;
    };
    const Case cases[] = {
        {{0, 0, 10}, true},     // straight ahead
        {{0, 0, -10}, false},   // behind
        {{-40, 0, 10}, false},  // far off to the side
        {{13, 0, 10}, true},    // beyond a square view's side, within a 2.4:1 screen's
        {{0, 8, 10}, true},     // above a 60 degree view, within a tall screen's
        {{0, 0, 103}, false},   // past the far clip by more than the radius
        {{0, 0, -0.5f}, true},  // the sphere reaches past the eye
    };
    for (const Case& c : cases)
        EXPECT_EQ(PuppetVisibility::mayShow(camera, c.centre, 1.0f), c.shown)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z;
}

}  // namespace
}  // namespace crown::test

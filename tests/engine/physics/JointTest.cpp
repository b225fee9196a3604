/*
 * Tests a joint between two boxes: that it holds them together within its limits, drives to a
 * target rotation, lets go when the connected body is destroyed, and refuses bad settings. The Arm
 * fixture is itself the scene and builds the same pair for each test, which then adjusts the
 * joint, steps, and measures the gap at the elbow or the bend.
 */
#include <gtest/gtest.h>

#include "engine/physics/Joint.h"
#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

// An upper arm held still by a kinematic body and a forearm joined under it at
// the elbow (y = 1), as in a ragdoll.
struct Arm : PhysicsScene {
    Arm() {
        SceneObject& upperObject = box("upper", Vec3(0.0f, 1.5f, 0.0f), Vec3(0.2f, 1.0f, 0.2f));
        upper = &upperObject.add<RigidBody>();
        upper->setKinematic(true);
        SceneObject& lowerObject = box("lower", Vec3(0.0f, 0.5f, 0.0f), Vec3(0.2f, 1.0f, 0.2f));
        lower = &lowerObject.add<RigidBody>();
        elbow = &lowerObject.add<Joint>();
        elbow->setConnectedBody(upper);
        // In the lower box's own space: its centre is at y = 0.5, so the anchor is at world y = 1,
        // where the boxes meet.
        elbow->setAnchor(Vec3(0.0f, 0.5f, 0.0f));
    }
    Vec3 elbowOnLower() { return lower->transform().transformPoint(Vec3(0.0f, 0.5f, 0.0f)); }
    // Takes the lower rotation relative to the upper one and returns its whole angle, about
    // whatever axis and without a sign.
    float bendDegrees() {
        return glm::angle(glm::inverse(upper->transform().rotation()) *
                          lower->transform().rotation()) *
               kRadToDeg;
    }
    // These point at components of the scene's objects; after destroyImmediate on an object its
    // pointers must not be used.
    RigidBody* upper;
    RigidBody* lower;
    Joint* elbow;
};

TEST(JointTest, JoinedBodiesStayTogetherAndBendOnlyWithinTheLimits) {
    Arm arm;
    arm.elbow->setAngularLimits(Vec3(-20.0f), Vec3(20.0f));
    arm.steps(1);
    EXPECT_TRUE(arm.elbow->connected());
    arm.lower->addForce(Vec3(30.0f, 0.0f, 0.0f), ForceMode::Impulse);
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        arm.steps(1);
        // The upper box never moves, so the anchor seen from the lower one must stay at the
        // elbow's starting place.
        ASSERT_LT(glm::distance(arm.elbowOnLower(), Vec3(0.0f, 1.0f, 0.0f)), 0.02f) << i;
        widest = std::max(widest, arm.bendDegrees());
    }
    EXPECT_GT(widest, 15.0f);  // it did swing
    // Allows 3 degrees of overshoot past the limit of 20.
    EXPECT_LT(widest, 23.0f);
}

TEST(JointTest, DriveTurnsTheBodyToTheTargetRotation) {
    Arm arm;
    arm.physics().setGravity(Vec3(0.0f));
    arm.elbow->setAngularLimits(Vec3(-90.0f), Vec3(90.0f));
    arm.elbow->setDrive(200.0f, 5.0f);
    arm.elbow->setTargetRotation(eulerDegrees(Vec3(30.0f, 0.0f, 0.0f)));
    // The drive needs time to settle: 150 steps are 3 s.
    arm.steps(150);
    EXPECT_NEAR(arm.bendDegrees(), 30.0f, 2.0f);
    arm.elbow->setTargetRotation(identityRotation());
    arm.steps(150);
    EXPECT_NEAR(arm.bendDegrees(), 0.0f, 2.0f);
}

TEST(JointTest, JointWithoutItsConnectedBodyLetsGo) {
    Arm arm;
    arm.steps(5);
    ASSERT_TRUE(arm.elbow->connected());
    // Leaves arm.upper dangling, so the rest of the test uses the lower body and the joint.
    arm.runtime.destroyImmediate(arm.upper->object());
    arm.steps(25);
    EXPECT_FALSE(arm.elbow->connected());
    EXPECT_LT(arm.lower->position().y, 0.0f);  // falls freely
    // Removes the joint's own body after its partner has gone; the step that follows must cope
    // with both missing.
    arm.runtime.destroyImmediate(arm.lower->object());
    arm.steps(1);
}

TEST(JointTest, BadDriveAndLimitsAreRefused) {
    Arm arm;
    const int before = arm.warnings();
    arm.elbow->setDrive(-1.0f, 0.0f);
    arm.elbow->setDrive(1.0f, std::nanf(""));
    arm.elbow->setAngularLimits(Vec3(std::nanf("")), Vec3(10.0f));
    arm.elbow->setAnchor(Vec3(INFINITY));
    // One warning for each refused call. A call is refused as a whole: the second setDrive has a
    // valid spring of 1 and the limits a valid upper bound of 10, yet the spring stays 0 and the
    // upper limit stays at its default of 45.
    EXPECT_EQ(arm.warnings() - before, 4);
    EXPECT_EQ(arm.elbow->spring(), 0.0f);
    EXPECT_EQ(arm.elbow->highAngularLimit(), Vec3(45.0f));
    EXPECT_EQ(arm.elbow->anchor(), Vec3(0.0f, 0.5f, 0.0f));
}

}  // namespace
}  // namespace crown::test

/*
 * Spins a jointed box against its angular limits, about each axis and in both directions, and
 * checks where it stops. Gravity is off and the upper box is kinematic, so the lower box's world
 * rotation is also its rotation against the connected body.
 */
#include <gtest/gtest.h>

#include "engine/physics/Joint.h"
#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

// Limits bound the joint's own body's rotation against the connected one:
// with 0 to 60 degrees about an axis it turns one way to 60 and not the other.
TEST(JointLimits, BoundTheOwnBodysRotationWithItsSign) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            PhysicsScene s;
            s.physics().setGravity(Vec3(0.0f));
            SceneObject& upperObject = s.box("upper", Vec3(0, 1.5f, 0), Vec3(0.2f, 1, 0.2f));
            RigidBody& upper = upperObject.add<RigidBody>();
            upper.setKinematic(true);
            SceneObject& lowerObject = s.box("lower", Vec3(0, 0.5f, 0), Vec3(0.2f, 1, 0.2f));
            RigidBody& lower = lowerObject.add<RigidBody>();
            Joint& joint = lowerObject.add<Joint>();
            joint.setConnectedBody(&upper);
            joint.setAnchor(Vec3(0, 0.5f, 0));
            // The two axes not under test keep a narrow range of 5 degrees either way.
            Vec3 low(-5.0f), high(5.0f);
            low[axis] = 0.0f;
            high[axis] = 60.0f;
            joint.setAngularLimits(low, high);
            s.steps(1);
            Vec3 spin(0.0f);
            spin[axis] = 3.0f * sign;
            for (int i = 0; i < 60; ++i) {
                // Set again before each step, since the limit stops the spin. Unhindered, 3 rad/s
                // over 60 steps of 0.02 s would turn it about 206 degrees, well past 60.
                lower.setAngularVelocity(spin);
                s.steps(1);
            }
            const Quat q = lower.transform().rotation();
            // The angle carries no direction; the sign comes from the rotation axis's component
            // along the tested axis.
            const float turned = glm::angle(q) * kRadToDeg * glm::sign(glm::axis(q)[axis]);
            EXPECT_NEAR(turned, sign > 0 ? 60.0f : 0.0f, 5.0f)
                << "axis " << axis << " sign " << sign;
        }
    }
}

}  // namespace
}  // namespace crown::test

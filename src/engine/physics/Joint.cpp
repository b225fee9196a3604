/*
 * Ties rigid bodies to each other or to the world with Bullet's six-axis spring constraints.
 * Setters only store values, then either flag the slot or break the constraint; syncJoints later
 * builds what is missing and applies flagged settings. Anchor and rest rotation are baked into the
 * constraint's frames, so changing them means a rebuild, while limits and drive can change on a
 * live constraint. The world's side owns the slots, and each joint keeps a plain pointer to its
 * own.
 */
#include "engine/physics/Joint.h"

#include <cassert>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/schema/Registry.h"

namespace crown::engine {

template class WorldMember<Joint, JointSlot>;

// Without a slot nothing needs flagging: a new constraint gets all its settings anyway.
void Joint::settingsChanged() {
    if (slot_) slot_->settingsChanged = true;
}

// Doesn't break the joint itself: syncJoints sees that the slot differs from the one the
// constraint was built with. Null leaves an empty reference, which ties the joint to the world.
void Joint::setConnectedBody(RigidBody* body) {
    connectedBody_ = body ? body->object().ref(body) : Ref<RigidBody>();
}

void Joint::setAnchor(Vec3 anchor) {
    if (!isFinite(anchor)) {
        warn(": an anchor that is not finite is refused");
        return;
    }
    anchor_ = anchor;
    // The next syncJoints builds the constraint again from the poses the bodies have by then.
    if (slot_ && world_) impl().breakJoint(*slot_);
}

void Joint::setAngularLimits(Vec3 lowDegrees, Vec3 highDegrees) {
    if (!isFinite(lowDegrees) || !isFinite(highDegrees)) {
        warn(": angular limits that are not finite are refused");
        return;
    }
    lowAngularLimit_ = lowDegrees;
    highAngularLimit_ = highDegrees;
    settingsChanged();
}

void Joint::setDrive(float spring, float damper) {
    if (!std::isfinite(spring) || !std::isfinite(damper) || spring < 0.0f || damper < 0.0f) {
        warn(": a drive of spring " + std::to_string(spring) + " and damper " +
             std::to_string(damper) + " is refused");
        return;
    }
    spring_ = spring;
    damper_ = damper;
    settingsChanged();
}

void Joint::setTargetRotation(Quat target) {
    // A quaternion of nearly zero length has no direction to normalize, so the earlier target
    // stays.
    if (!isFinite(target) || glm::length(target) < 1e-6f) return;
    targetRotation_ = glm::normalize(target);
    settingsChanged();
}

void Joint::setRestRotation(Quat rest) {
    if (!isFinite(rest) || glm::length(rest) < 1e-6f) return;
    restRotation_ = glm::normalize(rest);
    if (slot_ && world_) impl().breakJoint(*slot_);
}

bool Joint::connected() const {
    return slot_ && slot_->constraint;
}

// --- the world's side -----------------------------------------------------

void PhysicsWorld::Impl::add(Joint& joint) {
    auto slot = std::make_unique<Joint::Slot>();
    slot->joint = &joint;
    // The slot lives on the heap, so this pointer holds when the list of slots grows.
    joint.slot_ = slot.get();
    joints.push_back(std::move(slot));
}

// Erasing the slot destroys `j`, so the constraint and the joint's pointer to it are dealt with
// first, and `j` must not be used afterwards.
void PhysicsWorld::Impl::remove(Joint::Slot& j) {
    breakJoint(j);
    j.joint->slot_ = nullptr;
    [[maybe_unused]] const size_t removed =
        std::erase_if(joints, [&](auto& s) { return s.get() == &j; });
    assert(removed == 1 && "a slot belongs to the world that removes it");
}

void PhysicsWorld::Impl::breakJoint(Joint::Slot& j) {
    // Bullet's world keeps a raw pointer to the constraint, so it must let go before the
    // constraint is destroyed. A slot without one passes through unharmed.
    if (j.constraint) world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

// Constraints refer to their bodies directly, so this has to run while the body still exists. The
// slots stay listed, and syncJoints can connect them again.
void PhysicsWorld::Impl::breakJointsOf(const RigidBody::Slot& body) {
    for (auto& j : joints)
        if (j->constraint && (j->a == &body || j->b == &body)) breakJoint(*j);
}

void PhysicsWorld::Impl::syncJoints() {
    for (auto& slot : joints) {
        Joint::Slot& j = *slot;
        Joint& joint = *j.joint;
        RigidBody::Slot* b = joint.get<RigidBody>()->slot_;
        RigidBody* other = joint.connectedBody_.get();
        RigidBody::Slot* a = other ? other->slot_ : nullptr;
        // A connected body that is gone leaves the joint broken, not fixed to the world.
        const bool ready = joint.isActiveAndEnabled() && b && b->inWorld && a != b &&
                           (joint.connectedBody_.empty() || (a && a->inWorld));
        // Covers a disabled joint, a body that left the world and a changed connected body; in the
        // last case the new constraint is built right below.
        if (j.constraint && (!ready || j.a != a || j.b != b)) breakJoint(j);
        if (!j.constraint && ready) {
            const Transform& t = joint.transform();
            const btTransform frame(toBullet(t.rotation()),
                                    toBullet(t.transformPoint(joint.anchor_)));
            // The frame is in world space, while Bullet wants it relative to the body.
            const btTransform inB = b->object->getWorldTransform().inverse() * frame;
            // Bullet reads the angles as its first body's against its second:
            // the joint's own body goes first, so limits and targets are its
            // rotation against the connected body.
            if (a) {
                // The connected body's frame stands where the rest rotation puts
                // this body's frame against it, so that the angles count from there.
                const btTransform frameOfA =
                    joint.restRotation_
                        ? btTransform(toBullet(other->object().transform().rotation() *
                                               *joint.restRotation_),
                                      frame.getOrigin())
                        : frame;
                // Both frames share the anchor as origin and differ only in rotation. With the
                // other body turned 30 degrees and this one 50 about the same axis, a rest
                // rotation of 20 makes the present angle zero; an identity rest makes it 20
                // degrees away from zero. With none set, the present pose is zero.
                const btTransform inA = a->object->getWorldTransform().inverse() * frameOfA;
                j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
                    *b->object, *a->object, inB, inA);
            } else {
                // Here Bullet holds the frame against the world where it stands now; the rest
                // rotation plays no part.
                j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*b->object, inB);
            }
            j.a = a;
            j.b = b;
            // The flag turns off collisions between the two joined bodies. Linear limits keep
            // Bullet's default, locked, so the anchor holds and only rotation can be free.
            world.addConstraint(j.constraint.get(), true);
            j.settingsChanged = true;
        }
        if (j.constraint && j.settingsChanged) applyJointSettings(j);
    }
}

void PhysicsWorld::Impl::applyJointSettings(Joint::Slot& j) {
    const Joint& joint = *j.joint;
    btGeneric6DofSpring2Constraint& c = *j.constraint;
    // Bullet reads the limits per axis: equal values lock it, and a low above the high leaves it
    // free.
    c.setAngularLowerLimit(toBullet(joint.lowAngularLimit_ * kDegToRad));
    c.setAngularUpperLimit(toBullet(joint.highAngularLimit_ * kDegToRad));
    btVector3 target;
    // The springs work on single axes, so the target is split into the same Euler angles Bullet
    // measures for the joint.
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(toBullet(joint.targetRotation_)),
                                                     target);
    for (int axis = 0; axis < 3; ++axis) {
        // Axes 0 to 2 are linear and 3 to 5 angular. The damper acts only through an enabled
        // spring, so it has no effect at spring 0.
        c.enableSpring(3 + axis, joint.spring_ > 0.0f);
        c.setStiffness(3 + axis, joint.spring_);
        c.setDamping(3 + axis, joint.damper_);
        c.setEquilibriumPoint(3 + axis, target[axis]);
    }
    // A sleeping body would not react to new limits or a new target. A joint to the world has no
    // second body to wake.
    j.b->object->activate(true);
    if (j.a) j.a->object->activate(true);
    j.settingsChanged = false;
}

void describe(Schema<Joint>& s) {
    s.setting("connectedBody", &Joint::connectedBody_);
    s.setting("anchor", &Joint::anchor_);
    s.setting("lowAngularLimit", &Joint::lowAngularLimit_);
    s.setting("highAngularLimit", &Joint::highAngularLimit_);
    s.setting("spring", &Joint::spring_).atLeast(0);
    s.setting("damper", &Joint::damper_).atLeast(0);
    s.setting("targetRotation", &Joint::targetRotation_);
    s.state("connected", [](const Joint& j) { return j.connected(); });
}

CROWN_COMPONENT(Joint);

}  // namespace crown::engine

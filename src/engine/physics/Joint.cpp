#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/services/Log.h"

namespace crown::engine {

namespace {
// A rotation that takes +x onto `axis`.
Quat frameAlong(Vec3 axis) {
    return glm::rotation(Vec3(1, 0, 0), glm::normalize(axis));
}
}  // namespace

Joint::~Joint() {
    if (slot_ && world_) world_->impl().removeJoint(*slot_);
}

void Joint::onDestroy() {
    if (slot_ && world_) world_->impl().removeJoint(*slot_);
}

bool Joint::connect(RigidBody& other, Vec3 anchor, Vec3 axis, float swingDegrees,
                    float twistDegrees) {
    const bool sane = &other.object() != &object() && isFinite(anchor) && isFinite(axis) &&
                      glm::length(axis) > 1e-6f && std::isfinite(swingDegrees) &&
                      std::isfinite(twistDegrees);
    if (!sane) {
        runtime().log().warning("Joint on \"" + object().name() +
                                    "\": refused a connection to its own body or with a "
                                    "non-finite anchor or axis",
                                object().path());
        return false;
    }
    const Quat frame = frameAlong(axis);
    auto toLocal = [&](const Transform& t, Vec3& point, Quat& rotation) {
        const Quat inverse = glm::inverse(t.rotation());
        point = inverse * (anchor - t.position());
        rotation = inverse * frame;
    };
    toLocal(transform(), anchorSelf_, frameSelf_);
    toLocal(other.transform(), anchorOther_, frameOther_);
    swing_ = std::clamp(swingDegrees, 0.0f, 180.0f);
    twist_ = std::clamp(twistDegrees, 0.0f, 180.0f);
    other_ = other.object().ref(&other);
    world_ = runtime().system<PhysicsWorld>();
    if (world_) world_->impl().addJoint(*this);
    return true;
}

void Joint::disconnect() {
    if (slot_ && world_) world_->impl().removeJoint(*slot_);
    other_.reset();
}

RigidBody* Joint::connectedBody() const {
    return other_.get();
}

bool Joint::active() const {
    return slot_ && slot_->constraint;
}

}  // namespace crown::engine

namespace crown::engine {

void PhysicsWorld::Impl::addJoint(Joint& joint) {
    if (!joint.slot_) {
        auto slot = std::make_unique<Joint::Slot>();
        slot->joint = &joint;
        joint.slot_ = slot.get();
        joints.push_back(std::move(slot));
    }
    buildJoint(*joint.slot_);
}

void PhysicsWorld::Impl::removeJoint(Joint::Slot& slot) {
    dropConstraint(slot);
    slot.joint->slot_ = nullptr;
    std::erase_if(joints, [&](auto& j) { return j.get() == &slot; });
}

void PhysicsWorld::Impl::dropConstraint(Joint::Slot& slot) {
    if (slot.constraint) world.removeConstraint(slot.constraint.get());
    slot.constraint.reset();
    slot.self = slot.other = nullptr;
}

void PhysicsWorld::Impl::buildJoint(Joint::Slot& slot) {
    dropConstraint(slot);
    Joint& j = *slot.joint;
    RigidBody* self = j.get<RigidBody>();
    RigidBody* other = j.other_.get();
    if (!self || !other || !self->slot_ || !other->slot_) return;  // until both bodies exist
    slot.self = self->slot_;
    slot.other = other->slot_;
    // The frames are kept relative to the objects; Bullet wants them relative
    // to the bodies' centres.
    const btTransform inSelf =
        slot.self->offset.inverse() * btTransform(toBullet(j.frameSelf_), toBullet(j.anchorSelf_));
    const btTransform inOther = slot.other->offset.inverse() *
                                btTransform(toBullet(j.frameOther_), toBullet(j.anchorOther_));
    slot.constraint = std::make_unique<btConeTwistConstraint>(*slot.self->object,
                                                              *slot.other->object, inSelf, inOther);
    const float swing = j.swing_ * kDegToRad, twist = j.twist_ * kDegToRad;
    slot.constraint->setLimit(swing, swing, twist);
    // Joined bodies never collide with each other.
    world.addConstraint(slot.constraint.get(), true);
}

void PhysicsWorld::Impl::bodyChanged(RigidBody::Slot& body, bool gone) {
    for (auto& j : joints) {
        if (j->self != &body && j->other != &body) continue;
        if (gone)
            dropConstraint(*j);
        else
            buildJoint(*j);
    }
    if (gone)
        for (auto& b : bodies) b->object->setIgnoreCollisionCheck(body.object.get(), false);
}

}  // namespace crown::engine

/*
 * Gives a body's settings and motion one interface, in or out of a physics world. Setters that
 * take numbers check them first, keep the value and, when slot_ is set, pass the change on through
 * the world's Impl or straight to the Bullet body. Velocities live in the Bullet body while there
 * is a slot and in the initial fields otherwise; position and rotation come from the transform in
 * both cases.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>
#include <utility>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/schema/Registry.h"

namespace crown::engine {

template class WorldMember<RigidBody, RigidBodySlot>;

template <>
struct EnumNames<Sweep> {
    static constexpr std::string_view names[] = {"whenFast", "always", "never"};
};

// An infinite value would pass the comparisons, hence isfinite. With positive set 0 is refused, as
// for a mass, which addForce divides by; without it 0 passes, as for a drag.
bool RigidBody::accept(float v, const char* what, bool positive) const {
    if (std::isfinite(v) && (!positive || v > 0.0f) && (positive || v >= 0.0f)) return true;
    warn(": " + std::string(what) + " " + std::to_string(v) +
         " is refused; the body keeps its last value");
    return false;
}

// One flag serves velocity, angular velocity, position and force: once one of them has been
// refused, later refusals are silent but still return false.
bool RigidBody::accept(Vec3 v, const char* what) const {
    if (isFinite(v)) return true;
    // Extreme settings can make every frame's force overflow: one line says so.
    if (!std::exchange(warnedNotFinite_, true))
        warn(": a " + std::string(what) +
             " that is not finite is refused; the body keeps its last state (later refusals "
             "of this body are not reported)");
    return false;
}

void RigidBody::setMass(float mass) {
    if (!accept(mass, "mass", true)) return;
    mass_ = mass;
    if (slot_) impl().updateMass(*slot_);
}

Vec3 RigidBody::velocity() const {
    return slot_ ? fromBullet(slot_->object->getLinearVelocity()) : initialVelocity_;
}

void RigidBody::setVelocity(Vec3 velocity) {
    if (!accept(velocity, "velocity")) return;
    if (!slot_) {
        initialVelocity_ = velocity;
        return;
    }
    slot_->object->setLinearVelocity(toBullet(velocity));
    // Bullet does not move a sleeping body, and setting a velocity does not wake it.
    if (!kinematic_) slot_->object->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    return slot_ ? fromBullet(slot_->object->getAngularVelocity()) : initialAngularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 velocity) {
    if (!accept(velocity, "angular velocity")) return;
    if (!slot_) {
        initialAngularVelocity_ = velocity;
        return;
    }
    // The factor works per axis: (1, 0, 1) turns a velocity of (2, 3, 4) into (2, 0, 4).
    slot_->object->setAngularVelocity(toBullet(velocity) * slot_->object->getAngularFactor());
    if (!kinematic_) slot_->object->activate(true);
}

Vec3 RigidBody::position() const {
    return transform().position();
}

void RigidBody::setPosition(Vec3 position) {
    if (!accept(position, "position")) return;
    // placeBody is given no position, so the transform must hold the new one before that call.
    transform().setPosition(position);
    if (slot_) impl().placeBody(*slot_, !kinematic_);
}

Quat RigidBody::rotation() const {
    return transform().rotation();
}

void RigidBody::setKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (!slot_) return;
    auto& world = impl();
    // The body is out of the world while its mass, place and settings change, and goes back only
    // if it was in before: a slot can exist with inWorld false.
    const bool in = slot_->inWorld;
    world.setBodyInWorld(*slot_, false);
    world.updateMass(*slot_);
    world.placeBody(*slot_, true);
    world.applyBodySettings(*slot_);
    world.setBodyInWorld(*slot_, in);
}

void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    if (slot_) impl().applyBodySettings(*slot_);
}

void RigidBody::setDrag(float drag) {
    if (!accept(drag, "drag", false)) return;
    drag_ = drag;
    if (slot_) impl().applyBodySettings(*slot_);
}

void RigidBody::setRotationLocks(bool x, bool y, bool z) {
    lockRotationX_ = x, lockRotationY_ = y, lockRotationZ_ = z;
    if (!slot_) return;
    // The settings go first because the velocity is then written back through setAngularVelocity,
    // which reads the body's angular factor.
    impl().applyBodySettings(*slot_);
    // A locked axis stops turning at once.
    setAngularVelocity(angularVelocity());
}

void RigidBody::setSweep(Sweep sweep) {
    if (sweep == sweep_) return;
    sweep_ = sweep;
    if (slot_) impl().applySweep(*slot_);
}

void RigidBody::setReportImpulse(float impulse) {
    if (accept(impulse, "reportImpulse", false)) reportImpulse_ = impulse;
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    if (!accept(force, "force")) return;
    if (kinematic_) return;
    if (!slot_) {
        // An impulse of 6 on a mass of 2 adds 3 to the velocity. Force and Acceleration act over a
        // step, so without a slot they are dropped.
        if (mode == ForceMode::Impulse) initialVelocity_ += force / mass_;
        if (mode == ForceMode::VelocityChange) initialVelocity_ += force;
        return;
    }
    btRigidBody& o = *slot_->object;
    switch (mode) {
        case ForceMode::Force:
            o.applyCentralForce(toBullet(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides a force by the mass, so multiplying first gives the same acceleration
            // whatever the mass.
            o.applyCentralForce(toBullet(force * mass_));
            break;
        case ForceMode::Impulse:
            o.setLinearVelocity(o.getLinearVelocity() + toBullet(force / mass_));
            break;
        case ForceMode::VelocityChange:
            o.setLinearVelocity(o.getLinearVelocity() + toBullet(force));
            break;
    }
    o.activate(true);
}

void describe(Schema<RigidBody>& s) {
    // These bind to the fields and not to the setters, so the limits here repeat those the setters
    // pass to accept.
    s.setting("mass", &RigidBody::mass_).above(0);
    s.setting("drag", &RigidBody::drag_).atLeast(0);
    s.setting("angularDrag", &RigidBody::angularDrag_).atLeast(0);
    s.setting("useGravity", &RigidBody::useGravity_);
    s.setting("isKinematic", &RigidBody::kinematic_);
    s.setting("lockRotationX", &RigidBody::lockRotationX_);
    s.setting("lockRotationY", &RigidBody::lockRotationY_);
    s.setting("lockRotationZ", &RigidBody::lockRotationZ_);
    s.setting("sweep", &RigidBody::sweep_);
    s.setting("reportImpulse", &RigidBody::reportImpulse_).atLeast(0);
    s.state("velocity", [](const RigidBody& b) { return b.velocity(); });
    s.state("angularVelocity", [](const RigidBody& b) { return b.angularVelocity(); });
    s.state("position", [](const RigidBody& b) { return b.position(); });
}

CROWN_COMPONENT(RigidBody);

bool RigidBody::ignoreCollisions(RigidBody& other, bool ignore) {
    if (!slot_ || !other.slot_) {
        warn(": cannot change contacts with a body outside the world");
        return false;
    }
    btRigidBody* a = slot_->object.get();
    btRigidBody* b = other.slot_->object.get();
    if (a == b) return false;
    // Bullet keeps a plain list: add each partner once.
    const bool listed = !a->checkCollideWith(b) || !b->checkCollideWith(a);
    // Already ignored counts as success. With ignore false the calls below take each body off the
    // other's list.
    if (ignore && listed) return true;
    a->setIgnoreCollisionCheck(b, ignore);
    b->setIgnoreCollisionCheck(a, ignore);
    a->activate(true);
    return true;
}

}  // namespace crown::engine

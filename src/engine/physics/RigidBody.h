#pragma once
// A body the physics engine moves. Colliders on its object, and on child
// objects without a body of their own, move with it.
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WorldMember.h"

namespace crown::engine {

class RigidBody;
struct RigidBodySlot;
extern template class WorldMember<RigidBody, RigidBodySlot>;

class RigidBody : public WorldMember<RigidBody, RigidBodySlot> {
public:
    float mass() const { return mass_; }
    void setMass(float mass);  // refused (warning) unless finite and > 0
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 velocity);
    Vec3 position() const;
    void setPosition(Vec3 position);
    Quat rotation() const;
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    float drag() const { return drag_; }
    void setDrag(float drag);
    // Locked axes are never turned by the physics engine.
    void setRotationLocks(bool x, bool y, bool z);
    bool rotationLocked(int axis) const {
        return axis == 0 ? lockRotationX_ : axis == 1 ? lockRotationY_ : lockRotationZ_;
    }

    Sweep sweep() const { return sweep_; }
    void setSweep(Sweep sweep);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);

    // A step's contact with something that takes at least this impulse (N·s)
    // is reported to the components of this body's object (onImpact), after
    // the step; 0, the default, reports nothing. Refused unless finite, >= 0.
    float reportImpulse() const { return reportImpulse_; }
    void setReportImpulse(float impulse);

    // Stops (or restarts) contacts between this body and another, both ways.
    // False, with a warning, while either is outside a physics world.
    bool ignoreCollisions(RigidBody& other, bool ignore = true);

private:
    friend struct PhysicsWorld::Impl;
    friend void describe(Schema<RigidBody>&);
    // Warns and returns false unless v is finite and above 0 (`positive`) or at least 0.
    bool accept(float v, const char* what, bool positive) const;
    bool accept(Vec3 v, const char* what) const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool lockRotationX_ = false;
    bool lockRotationY_ = false;
    bool lockRotationZ_ = false;
    Sweep sweep_ = Sweep::WhenFast;
    float reportImpulse_ = 0.0f;
    // Velocities while the body is outside a physics world.
    Vec3 initialVelocity_{0.0f};
    Vec3 initialAngularVelocity_{0.0f};
    mutable bool warnedNotFinite_ = false;  // a flood of bad values is reported once
};

}  // namespace crown::engine

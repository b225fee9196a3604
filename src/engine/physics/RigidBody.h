#pragma once
// A body the physics engine moves. Colliders on its object, and on child
// objects without a body of their own, move with it.
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace crown::engine {

class PhysicsWorld;

class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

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
    bool rotationLocked(int axis) const { return lockRotation_[axis]; }

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);

    // Engine-internal: the world's slot for this body.
    struct Slot;
    Slot* slot() const { return slot_; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    friend void describe(Schema<RigidBody>&);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool lockRotation_[3] = {false, false, false};
    Vec3 initialVelocity_{0.0f};
    Slot* slot_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace crown::engine

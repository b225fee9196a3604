#pragma once
// Joins the body on this object to another body (or to the world) at an
// anchor point. The two never part at the anchor; they may turn against each
// other within angular limits, and a spring turns them toward a target
// rotation. A ragdoll is bodies joined this way, the springs its muscles.
//
// Angles are about the axes of this object's frame as it was when the joint
// was made, in x, y, z order; y is the twist axis between x and z and is held
// within -90 to 90 degrees. A lower limit above the upper one leaves that axis free.
#include <optional>
#include <tuple>

#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldMember.h"

namespace crown::engine {

class Joint;
struct JointSlot;
extern template class WorldMember<Joint, JointSlot>;

class Joint : public WorldMember<Joint, JointSlot> {
public:
    using Requires = std::tuple<RigidBody>;

    // The other body, or null to hold this one to a fixed point in the world.
    RigidBody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(RigidBody* body);
    // The joint's point in this object's space. A change makes the joint anew
    // at the next step, from the poses the bodies have then.
    Vec3 anchor() const { return anchor_; }
    void setAnchor(Vec3 anchor);

    Vec3 lowAngularLimit() const { return lowAngularLimit_; }
    Vec3 highAngularLimit() const { return highAngularLimit_; }
    // In degrees; refused (warning) unless finite.
    void setAngularLimits(Vec3 lowDegrees, Vec3 highDegrees);

    // Spring stiffness and damping toward the target rotation; 0 stiffness
    // turns the drive off. Refused (warning) unless finite and >= 0.
    float spring() const { return spring_; }
    float damper() const { return damper_; }
    void setDrive(float spring, float damper);
    // This body's rotation against the connected one, as a change from how
    // they stood when the joint was made; identity holds that pose.
    Quat targetRotation() const { return targetRotation_; }
    void setTargetRotation(Quat target);
    // This body's rotation against the connected one (object frames) at which
    // the angles count from zero, whatever pose the two are in when the joint
    // is made; unset, the pose they are in then. A ragdoll's joints, made anew
    // in a running pose, keep the limits of its standing pose so.
    void setRestRotation(Quat rest);

    // Whether the joint is acting now (both bodies are in the world).
    bool connected() const;

private:
    friend struct PhysicsWorld::Impl;
    friend void describe(Schema<Joint>&);
    void settingsChanged();

    Ref<RigidBody> connectedBody_;
    Vec3 anchor_{0.0f};
    Vec3 lowAngularLimit_{-45.0f};
    Vec3 highAngularLimit_{45.0f};
    float spring_ = 0.0f;
    float damper_ = 0.0f;
    Quat targetRotation_ = identityRotation();
    std::optional<Quat> restRotation_;
};

}  // namespace crown::engine

#pragma once
// A ball-and-socket joint with limits, joining this object's body to another
// body at an anchor: the two may swing apart within a cone about the joint's
// axis and twist about that axis within a limit. Ragdolls are built of these.
#include <tuple>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

namespace crown::engine {

class RigidBody;

class Joint : public Component {
public:
    using Requires = std::tuple<RigidBody>;
    ~Joint() override;

    // Joins at a world-space anchor; the axis (world space) is what the
    // bodies twist about. The limits, in degrees, are about the bodies'
    // present relative pose. Refused, with a warning, for this object's own
    // body or a non-finite anchor or axis.
    bool connect(RigidBody& other, Vec3 anchor, Vec3 axis, float swingDegrees, float twistDegrees);
    void disconnect();
    RigidBody* connectedBody() const;
    // Whether the constraint is in the physics world now (both bodies exist).
    bool active() const;

    struct Slot;

protected:
    void onDestroy() override;

private:
    friend struct PhysicsWorld::Impl;
    Ref<RigidBody> other_;
    // The joint's frame (origin at the anchor, x along the axis) in each
    // object's own frame.
    Vec3 anchorSelf_{0.0f}, anchorOther_{0.0f};
    Quat frameSelf_ = identityRotation(), frameOther_ = identityRotation();
    float swing_ = 45.0f;
    float twist_ = 30.0f;
    Slot* slot_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace crown::engine

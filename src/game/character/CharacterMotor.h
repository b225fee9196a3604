#pragma once
// The movement shared by every runner motor: once per physics step `Move`
// turns the character toward a world-space direction, checks the ground with a
// short ray, jumps, adds extra gravity in the air, halves the capsule for a
// crouch and refuses to stand up under a low ceiling, and feeds the animation
// controller. The ground speed comes from the running animation: while
// grounded its root motion becomes the body's horizontal velocity. It raises
// a cue for each jump and for each stride run on the ground.
//
// The motor classes (ThirdPersonCharacter, runner, thirdPersonCharacter1)
// derive from this and add only their own fields and trigger handling.
#include <tuple>

// The required components come complete with the motor, so that whoever adds
// one can have them added too.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"

namespace crown::game {

class CharacterMotor : public engine::Component {
public:
    using Requires = std::tuple<engine::RigidBody, engine::CapsuleCollider, engine::Animator>;

    // Layers that count as ground for the ground ray and as ceiling for the
    // headroom test; empty means the character is always airborne.
    engine::LayerMask groundLayers;

    // Called by the driver once per physics step. `move` is world space and
    // of any length; longer than 1 is limited to 1.
    void Move(engine::Vec3 move, bool crouch, bool jump);

    // Readable state (the simulator's trace, the tests, the variants).
    bool isGrounded() const { return m_IsGrounded; }
    float turnAmount() const { return m_TurnAmount; }
    float forwardAmount() const { return m_ForwardAmount; }
    bool crouching() const { return m_Crouching; }
    float groundCheckDistance() const { return m_GroundCheckDistance; }
    float moveSpeedMultiplier() const { return m_MoveSpeedMultiplier; }
    engine::Vec3 groundNormal() const { return m_GroundNormal; }

    // A jump from level ground under `gravity` (m/s², downward, positive): how
    // high the feet rise and how long they are off the ground. The jump sets the
    // upward speed to the jump power; the extra gravity in the air is a force,
    // so the body's mass divides it.
    float jumpPeak(float gravity) const;
    float jumpAirTime(float gravity) const;

protected:
    void start() override;
    void lateUpdate() override;
    void onAnimatorMove() override;

    // Speed zones scale the root-motion ground speed.
    void setMoveSpeedMultiplier(float value) { m_MoveSpeedMultiplier = value; }

    // Describes the settings and readable state every motor shares; each
    // motor's own describe calls this first, so the names come in declaration order.
    template <class T>
    static void describeMotor(engine::Schema<T>& s);

private:
    void CheckGroundStatus();
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool crouch, bool jump);
    void HandleAirborneMovement();
    void ScaleCapsuleForCrouching(bool crouch);
    void PreventStandingInLowHeadroom();
    void UpdateAnimator(engine::Vec3 move);
    // Whether something on a ground layer is above the character's head.
    bool headroomBlocked() const;
    float airborneGravity(float gravity) const;

    // Tunables the scene sets.
    float m_MovingTurnSpeed = 360.0f;
    float m_StationaryTurnSpeed = 180.0f;
    float m_JumpPower = 12.0f;
    float m_GravityMultiplier = 2.0f;  // the scene editor offers 1 to 4
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1.0f;
    float m_AnimSpeedMultiplier = 1.0f;
    float m_GroundCheckDistance = 0.1f;

    engine::Ref<engine::RigidBody> m_Body;
    engine::Ref<engine::Animator> m_AnimationController;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0.0f;
    static constexpr float k_Half = 0.5f;
    float m_TurnAmount = 0.0f;     // radians, -pi to pi
    float m_ForwardAmount = 0.0f;  // -1 to 1
    engine::Vec3 m_GroundNormal{0.0f};
    float m_CapsuleHeight = 0.0f;
    engine::Vec3 m_CapsuleCenter{0.0f};
    engine::Ref<engine::CapsuleCollider> m_Capsule;
    bool m_Crouching = false;

    bool striding_ = false;  // running on the ground at the end of the last frame
    float stride_ = 0.0f;    // how far into the current step, 0 to 1
};

template <class T>
void CharacterMotor::describeMotor(engine::Schema<T>& s) {
    s.template setting<engine::LayerMask>("groundLayers", &CharacterMotor::groundLayers);
    s.template setting<float>("m_MovingTurnSpeed", &CharacterMotor::m_MovingTurnSpeed);
    s.template setting<float>("m_StationaryTurnSpeed", &CharacterMotor::m_StationaryTurnSpeed);
    s.template setting<float>("m_JumpPower", &CharacterMotor::m_JumpPower);
    s.template setting<float>("m_GravityMultiplier", &CharacterMotor::m_GravityMultiplier);
    s.template setting<float>("m_RunCycleLegOffset", &CharacterMotor::m_RunCycleLegOffset);
    s.template setting<float>("m_MoveSpeedMultiplier", &CharacterMotor::m_MoveSpeedMultiplier);
    s.template setting<float>("m_AnimSpeedMultiplier", &CharacterMotor::m_AnimSpeedMultiplier)
        .atLeast(0);
    s.template setting<float>("m_GroundCheckDistance", &CharacterMotor::m_GroundCheckDistance);
    s.state("m_IsGrounded", [](const T& c) { return c.isGrounded(); });
    s.state("m_TurnAmount", [](const T& c) { return c.turnAmount(); });
    s.state("m_ForwardAmount", [](const T& c) { return c.forwardAmount(); });
    s.state("m_Crouching", [](const T& c) { return c.crouching(); });
}

}  // namespace crown::game

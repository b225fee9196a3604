#include "game/character/CharacterMotor.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/common/Cues.h"
#include "game/common/Platform.h"

namespace crown::game {

using namespace crown::engine;

namespace {
// The ground ray starts this far above the feet, so that a character standing
// slightly sunk into the ground still finds it.
constexpr float kGroundRayLift = 0.1f;
// The ground ray's length right after a jump, and while rising or hanging.
constexpr float kJumpGroundCheckDistance = 0.1f;
constexpr float kRisingGroundCheckDistance = 0.01f;
constexpr float kAnimatorDampTime = 0.1f;
constexpr float kCrouchScale = 0.5f;
// A footstep every this many metres run on the ground.
constexpr float kStrideMetres = 1.3f;
// Below this ground speed (m/s) the runner stands and makes no steps.
constexpr float kWalkingSpeed = 0.6f;
const Vec3 kUp(0.0f, 1.0f, 0.0f);
}  // namespace

void CharacterMotor::start() {
    Animator* animator = get<Animator>();
    RigidBody* body = get<RigidBody>();
    CapsuleCollider* capsule = get<CapsuleCollider>();
    m_AnimationController = animator ? object().ref(animator) : Ref<Animator>();
    m_Body = body ? object().ref(body) : Ref<RigidBody>();
    m_Capsule = capsule ? object().ref(capsule) : Ref<CapsuleCollider>();
    if (capsule) {
        m_CapsuleHeight = capsule->height();
        m_CapsuleCenter = capsule->center();
    }
    // Only the explicit turn in Move rotates the character, never the solver.
    if (body) body->setRotationLocks(true, true, true);
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void CharacterMotor::Move(Vec3 move, bool crouch, bool jump) {
    // The required components are added with the motor; without them (one
    // removed by hand) there is nothing to move.
    if (!m_Body || !m_AnimationController || !m_Capsule) return;

    // A non-finite direction (bad steering input) counts as no move rather
    // than turning the character into NaN.
    if (!isFinite(move)) move = Vec3(0.0f);
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    move = transform().inverseTransformDirection(move);
    CheckGroundStatus();
    // The normal is a world-space vector and is used as it is; on level
    // ground it is the local up axis anyway.
    Vec3 n = m_GroundNormal;
    float nn = glm::dot(n, n);
    if (nn > 0.0f) move -= n * (glm::dot(move, n) / nn);
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;

    ApplyExtraTurnRotation();
    if (m_IsGrounded)
        HandleGroundedMovement(crouch, jump);
    else
        HandleAirborneMovement();
    ScaleCapsuleForCrouching(crouch);
    PreventStandingInLowHeadroom();
    UpdateAnimator(move);
}

void CharacterMotor::CheckGroundStatus() {
    Vec3 origin = transform().position() + Vec3(0.0f, kGroundRayLift, 0.0f);
    auto hit = Platform(*this).raycast(origin, -kUp, m_GroundCheckDistance,
                                       QueryFilter{groundLayers, TriggerInteraction::UseGlobal});
    m_IsGrounded = hit.has_value();
    m_GroundNormal = hit ? hit->normal : kUp;
    m_AnimationController->setApplyRootMotion(m_IsGrounded);
}

void CharacterMotor::ApplyExtraTurnRotation() {
    // The turn amount is in radians and the turn speeds are degrees per second
    // per radian of it.
    float t = std::clamp(m_ForwardAmount, 0.0f, 1.0f);
    float turnSpeed = m_StationaryTurnSpeed + (m_MovingTurnSpeed - m_StationaryTurnSpeed) * t;
    transform().rotate(kUp, m_TurnAmount * turnSpeed * Platform(*this).deltaTime());
}

void CharacterMotor::HandleGroundedMovement(bool crouch, bool jump) {
    if (!jump || crouch || !m_AnimationController->currentState(0).isName("Grounded")) return;
    Vec3 v = m_Body->velocity();
    m_Body->setVelocity(Vec3(v.x, m_JumpPower, v.z));
    Platform(*this).cue(cues::kJump, object());
    m_IsGrounded = false;
    m_AnimationController->setApplyRootMotion(false);
    m_GroundCheckDistance = kJumpGroundCheckDistance;
}

void CharacterMotor::HandleAirborneMovement() {
    // The physics engine applies plain gravity; this adds the rest.
    Vec3 g = Platform(*this).gravity();
    m_Body->addForce(g * m_GravityMultiplier - g, ForceMode::Force);
    // A short ray while rising keeps the character from counting as grounded
    // on the ground it just left.
    m_GroundCheckDistance =
        m_Body->velocity().y < 0.0f ? m_OrigGroundCheckDistance : kRisingGroundCheckDistance;
}

void CharacterMotor::ScaleCapsuleForCrouching(bool crouch) {
    if (m_IsGrounded && crouch) {
        if (m_Crouching) return;
        m_Capsule->setHeight(m_Capsule->height() * kCrouchScale);
        m_Capsule->setCenter(m_Capsule->center() / 2.0f);
        m_Crouching = true;
        return;
    }
    if (headroomBlocked()) {
        m_Crouching = true;
        return;
    }
    m_Capsule->setHeight(m_CapsuleHeight);
    m_Capsule->setCenter(m_CapsuleCenter);
    m_Crouching = false;
}

void CharacterMotor::PreventStandingInLowHeadroom() {
    if (!m_Crouching && headroomBlocked()) m_Crouching = true;
}

bool CharacterMotor::headroomBlocked() const {
    float r = m_Capsule->radius() * k_Half;
    Vec3 origin = m_Body->position() + kUp * r;
    return Platform(*this)
        .sphereCast(origin, r, kUp, m_CapsuleHeight - r,
                    QueryFilter{groundLayers, TriggerInteraction::UseGlobal})
        .has_value();
}

float CharacterMotor::airborneGravity(float gravity) const {
    const RigidBody* body = get<RigidBody>();
    const float mass = body ? body->mass() : 1.0f;
    return gravity + gravity * (m_GravityMultiplier - 1.0f) / mass;
}

float CharacterMotor::jumpPeak(float gravity) const {
    return m_JumpPower * m_JumpPower / (2.0f * airborneGravity(gravity));
}

float CharacterMotor::jumpAirTime(float gravity) const {
    return 2.0f * m_JumpPower / airborneGravity(gravity);
}

void CharacterMotor::UpdateAnimator(Vec3 move) {
    Animator& animator = *m_AnimationController;
    float dt = Platform(*this).deltaTime();
    animator.setFloat("Forward", m_ForwardAmount, kAnimatorDampTime, dt);
    animator.setFloat("Turn", m_TurnAmount, kAnimatorDampTime, dt);
    animator.setBool("Crouch", m_Crouching);
    animator.setBool("OnGround", m_IsGrounded);
    if (!m_IsGrounded) animator.setFloat("Jump", m_Body->velocity().y);

    // The leading leg follows the run cycle, so a jump starts off the foot
    // that is forward.
    float c = animator.currentState(0).normalizedTime + m_RunCycleLegOffset;
    float runCycle = c - std::floor(c);
    float jumpLeg = (runCycle < 0.5f ? 1.0f : -1.0f) * m_ForwardAmount;
    if (m_IsGrounded) animator.setFloat("JumpLeg", jumpLeg);

    animator.setSpeed(m_IsGrounded && glm::length(move) > 0.0f ? m_AnimSpeedMultiplier : 1.0f);
}

void CharacterMotor::lateUpdate() {
    // Steps follow the frame's motion, once the animation has set the ground speed.
    const Platform platform(*this);
    const float dt = platform.deltaTime();
    if (!(dt > 0.0f) || !m_Body) return;
    const Vec3 v = m_Body->velocity();
    const float speed = glm::length(Vec2(v.x, v.z));
    if (!m_IsGrounded || speed < kWalkingSpeed) {
        striding_ = false;
        return;
    }
    if (!striding_) stride_ = 1.0f;  // the first step of a run comes at once
    striding_ = true;
    stride_ += speed * dt / kStrideMetres;
    if (stride_ < 1.0f) return;
    stride_ = std::fmod(stride_, 1.0f);
    platform.cue(cues::kFootstep, object(), speed);
}

void CharacterMotor::onAnimatorMove() {
    // Root motion sets the ground speed only while grounded; in the air, and
    // for an update that took no time, the body keeps its physics velocity.
    float dt = Platform(*this).deltaTime();
    if (!m_IsGrounded || !(dt > 0.0f) || !m_Body || !m_AnimationController) return;
    Vec3 v = m_AnimationController->deltaPosition() * m_MoveSpeedMultiplier / dt;
    v.y = m_Body->velocity().y;
    m_Body->setVelocity(v);
}

}  // namespace crown::game

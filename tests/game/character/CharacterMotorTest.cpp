/*
 * Steps a small physics scene with one runner in it and compares what the motor, body, capsule and
 * animator hold afterwards with worked-out values. Each test builds a CharacterRig and adds a
 * runner, whose MoveProbe supplies the move, crouch and jump for the coming steps. The probe's
 * beforeMove and afterMove hooks let a test set or read values around the motor's move inside a
 * step. Jumping, root motion and playback speed depend on standing on the ground, so those tests
 * first take some steps to settle and assert that the runner is grounded.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/character/CharacterRig.h"
#include "game/character/ThirdPersonCharacter.h"

namespace crown::test {
namespace {

using game::ThirdPersonCharacter;

// References to components of one object in the rig, so a Runner may be used only while its
// CharacterRig is alive.
struct Runner {
    ThirdPersonCharacter& motor;
    MoveProbe& probe;
    RigidBody& body;
    CapsuleCollider& capsule;
    Animator& animator;
};

// The character already comes with its body, capsule and animator, which are therefore
// dereferenced unchecked. Only the probe is added here.
Runner addRunner(CharacterRig& rig, Vec3 position = Vec3(0.0f)) {
    auto& motor = rig.addCharacter<ThirdPersonCharacter>("runner", position);
    SceneObject& o = motor.object();
    return {motor, o.add<MoveProbe>(), *o.get<RigidBody>(), *o.get<CapsuleCollider>(),
            *o.get<Animator>()};
}

// ---- steering: how much of the move is forward, how fast the character turns

struct TurnCase {
    const char* name;
    Vec3 move;
    // Signed: the part of the limited move along the character's own forward axis, from -1
    // straight back to 1 straight ahead.
    float forwardAmount;
    // Zero is straight ahead, positive is to the right and pi is straight back.
    float turnAmount;        // radians
    float degreesPerSecond;  // the explicit turn over one step
};

class MotorTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(MotorTurn, LimitsTheMoveAndTurnsAtTheRateItsForwardAmountGives) {
    const TurnCase& c = GetParam();
    CharacterRig rig;
    Runner r = addRunner(rig);
    r.probe.move = c.move;
    rig.steps(1);
    EXPECT_NEAR(r.motor.forwardAmount(), c.forwardAmount, 1e-5f);
    EXPECT_NEAR(r.motor.turnAmount(), c.turnAmount, 1e-5f);
    // The runner starts at yaw 0 and takes one step, so its yaw is the rate times the step. The
    // rate is the turn amount times a factor that rises from 180 at forward 0 to 360 at forward 1;
    // a negative forward amount still gives 180, as the "back" case shows.
    EXPECT_NEAR(yawDegrees(r.motor.transform()), c.degreesPerSecond * Time::kFixedStep, 1e-3f);
}

// A move no longer than 1 keeps its length, so 0.5 ahead gives 0.5, while 3 ahead is cut to 1. The
// turn amount depends on the direction alone: the short and the long diagonal both give pi/4.
INSTANTIATE_TEST_SUITE_P(
    Moves, MotorTurn,
    ::testing::Values(TurnCase{"none", Vec3(0, 0, 0), 0.0f, 0.0f, 0.0f},
                      TurnCase{"longAhead", Vec3(0, 0, 3), 1.0f, 0.0f, 0.0f},
                      TurnCase{"halfAhead", Vec3(0, 0, 0.5f), 0.5f, 0.0f, 0.0f},
                      // 90 degrees right, nothing forward: the stationary rate, pi/2 * 180.
                      TurnCase{"quarterRight", Vec3(1, 0, 0), 0.0f, kPi / 2, 282.74334f},
                      // Straight back: pi * 180.
                      TurnCase{"back", Vec3(0, 0, -1), -1.0f, kPi, 565.48668f},
                      // Forward amount 0.5 turns at 270 (halfway from 180 to 360), times pi/4.
                      TurnCase{"halfRightHalfAhead", Vec3(0.5f, 0, 0.5f), 0.5f, kPi / 4,
                               270.0f * kPi / 4},
                      // Longer than 1 is limited first: forward 0.7071 -> 180 + 180 * 0.7071.
                      TurnCase{"longDiagonal", Vec3(3, 0, 3), 0.70710678f, kPi / 4,
                               (180.0f + 180.0f * 0.70710678f) * kPi / 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Motor, MeasuresTheMoveInTheCharactersOwnFrame) {
    CharacterRig rig;
    Runner r = addRunner(rig);
    r.motor.transform().setRotation(eulerDegrees(Vec3(0, 90, 0)));  // facing +x
    r.probe.move = Vec3(1, 0, 0);
    rig.steps(1);
    // Measured along the world's axes, this move would give forward 0 and a turn of pi/2, like the
    // "quarterRight" case.
    EXPECT_NEAR(r.motor.forwardAmount(), 1.0f, 1e-5f);
    EXPECT_NEAR(r.motor.turnAmount(), 0.0f, 1e-5f);
}

// ---- ground

struct GroundCase {
    const char* name;
    LayerMask groundLayers;
    float feetHeight;  // feet above the ground's top
    float checkDistance;
    bool grounded;
};

class MotorGround : public ::testing::TestWithParam<GroundCase> {};

// The body is kinematic so that it stays exactly where the case puts it.
TEST_P(MotorGround, FindsGroundOnlyOnItsLayersWithinTheRayFromJustAboveTheFeet) {
    const GroundCase& c = GetParam();
    CharacterRig rig;
    Runner r = addRunner(rig, Vec3(0, c.feetHeight, 0));
    r.body.setKinematic(true);
    r.motor.groundLayers = c.groundLayers;
    // Set before the first step, since the motor goes back to its first-frame length whenever it
    // falls.
    setSetting(r.motor, "m_GroundCheckDistance", c.checkDistance);
    rig.steps(2);
    EXPECT_EQ(r.motor.isGrounded(), c.grounded);
    EXPECT_EQ(r.animator.getBool("OnGround"), c.grounded);
    // Root motion is switched on exactly while grounded; in the air the body is left to physics.
    EXPECT_EQ(r.animator.applyRootMotion(), c.grounded);
    // Straight up in all the cases: a hit finds the flat ground, and a miss falls back to the same
    // direction.
    EXPECT_NEAR(glm::distance(r.motor.groundNormal(), Vec3(0, 1, 0)), 0.0f, 1e-4f);
}

// The cases bracket where the ray starts. With a length of 0.1, feet at 0.05 must miss, so it
// starts more than 0.05 above them; with a length of 0.3, feet at 0.15 must still hit, so it
// starts no more than 0.15 above them.
INSTANTIATE_TEST_SUITE_P(
    Cases, MotorGround,
    ::testing::Values(
        GroundCase{"sunkWithinTheLift", LayerMask::of(kGroundLayer), -0.05f, 0.1f, true},
        GroundCase{"justAboveDefaultRay", LayerMask::of(kGroundLayer), 0.05f, 0.1f, false},
        GroundCase{"aboveWithLongerRay", LayerMask::of(kGroundLayer), 0.15f, 0.3f, true},
        GroundCase{"beyondLongerRay", LayerMask::of(kGroundLayer), 0.25f, 0.3f, false},
        GroundCase{"noGroundLayers", LayerMask::none(), 0.0f, 0.3f, false},
        GroundCase{"otherLayerOnly", LayerMask::of(kGroundLayer + 2), 0.0f, 0.3f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Motor, WithoutGroundLayersFallsUnderExtraGravityAndCannotJump) {
    // Two values show that the fall scales with the setting: twice the engine's gravity, then
    // three times.
    for (float multiplier : {2.0f, 3.0f}) {
        CharacterRig rig;
        Runner r = addRunner(rig, Vec3(0, 5, 0));
        r.motor.groundLayers = LayerMask::none();
        setSetting(r.motor, "m_GravityMultiplier", multiplier);
        // The motor has to find itself in the air before the speed is measured, so that the extra
        // gravity is already at work.
        rig.steps(2);
        float before = r.body.velocity().y;
        // Asked for in mid-air. A jump that went through would make the speed rise instead of
        // fall.
        r.probe.jump = true;
        rig.steps(1);
        // The engine's gravity plus (multiplier - 1) times it again.
        EXPECT_NEAR(r.body.velocity().y - before, -multiplier * 9.81f * Time::kFixedStep, 1e-3f)
            << "multiplier " << multiplier;
        EXPECT_FALSE(r.motor.isGrounded());
    }
}

// ---- jumps

TEST(Motor, JumpsFromGroundedAndCyclesTheGroundRayUntilItLands) {
    CharacterRig rig;
    Runner r = addRunner(rig);
    // A jump needs both the ground under the feet and the animator in its "Grounded" state, so
    // both get time to settle.
    rig.steps(10);
    ASSERT_TRUE(r.motor.isGrounded());
    ASSERT_TRUE(r.animator.currentState(0).isName("Grounded"));

    r.probe.jump = true;
    rig.steps(1);
    EXPECT_FLOAT_EQ(r.body.velocity().y + 9.81f * Time::kFixedStep, 12.0f)
        << "jump power, then one step of plain gravity";
    EXPECT_FALSE(r.motor.isGrounded());
    EXPECT_FALSE(r.animator.applyRootMotion());
    // The take-off step sets this length; on the airborne steps after it the vertical speed
    // decides.
    EXPECT_FLOAT_EQ(r.motor.groundCheckDistance(), 0.1f);

    // Every airborne step: 0.01 while rising or hanging, the first-frame length
    // once falling; a grounded step leaves the length alone.
    int rising = 0, falling = 0, landedAt = -1;
    r.probe.afterMove = [&] {
        if (r.motor.isGrounded()) return;
        float vy = r.body.velocity().y;
        // The ray starts more than 0.05 above the feet, so at 0.01 it cannot reach the ground
        // being left and end the jump early. Falling brings back the full length, which can find
        // the ground again.
        EXPECT_FLOAT_EQ(r.motor.groundCheckDistance(), vy < 0 ? kRigGroundCheck : 0.01f);
        EXPECT_FLOAT_EQ(r.animator.getFloat("Jump"), vy) << "Jump follows the vertical speed";
        // A speed of exactly zero counts as rising, in line with the length expected above.
        ++(vy < 0 ? falling : rising);
    };
    // Stops at the first grounded step. If the runner never lands within 200 steps, landedAt stays
    // at -1 and the assertion below fails.
    for (int i = 0; i < 200 && landedAt < 0; ++i) {
        rig.steps(1);
        if (r.motor.isGrounded()) landedAt = i;
    }
    // Proves that the hook ran in both directions; with no airborne steps its checks would have
    // passed unseen.
    EXPECT_GT(rising, 10);
    EXPECT_GT(falling, 10);
    ASSERT_GE(landedAt, 0) << "lands again";
    EXPECT_FLOAT_EQ(r.motor.groundCheckDistance(), kRigGroundCheck);
}

TEST(Motor, WritesJumpOnlyInTheAirAndJumpLegOnlyOnTheGround) {
    CharacterRig rig;
    Runner r = addRunner(rig);
    r.probe.move = Vec3(0, 0, 1);
    rig.steps(20);
    ASSERT_TRUE(r.motor.isGrounded());
    // A marker that survives only if the grounded steps leave Jump unwritten.
    r.animator.setFloat("Jump", 42.0f);
    rig.steps(3);
    EXPECT_EQ(r.animator.getFloat("Jump"), 42.0f);

    r.probe.jump = true;
    rig.steps(1);
    // Read after the take-off step, so that only the ten airborne steps that follow could change
    // it.
    float leg = r.animator.getFloat("JumpLeg");
    rig.steps(10);
    ASSERT_FALSE(r.motor.isGrounded());
    EXPECT_EQ(r.animator.getFloat("JumpLeg"), leg);
}

// A refused request is not remembered: the body stays on the ground after it.
TEST(Motor, RefusesAJumpWhileCrouchingOrOutsideTheGroundedState) {
    CharacterRig rig;
    Runner r = addRunner(rig);
    rig.steps(10);
    r.probe.crouch = true;
    r.probe.jump = true;
    rig.steps(1);
    rig.steps(30);  // still crouching: the animation settles in "Crouching"
    ASSERT_TRUE(r.animator.currentState(0).isName("Crouching"));

    // Crouch released and jump asked in one step: the state is still "Crouching".
    r.probe.crouch = false;
    // The animator's state lags behind the released crouch, and the motor goes by that state, so
    // this request must be refused too.
    r.probe.jump = true;
    rig.steps(1);
    // Long enough for a jump that was accepted or remembered to show itself, and for the animation
    // to return to "Grounded".
    rig.steps(20);
    EXPECT_TRUE(r.motor.isGrounded());
    // Far below the jump's starting speed of 12, without asking for perfect rest.
    EXPECT_LT(r.body.velocity().y, 0.5f);
    EXPECT_TRUE(r.animator.currentState(0).isName("Grounded")) << "back, with no jump";
}

// ---- crouching and headroom

TEST(Motor, CrouchHalvesTheCapsuleOnceAndALowCeilingKeepsItCrouched) {
    CharacterRig rig;
    Runner r = addRunner(rig);
    rig.steps(10);
    r.probe.crouch = true;
    // Crouch is held for three steps: halving on each of them would bring the height of 2 down to
    // 0.25.
    rig.steps(3);
    EXPECT_TRUE(r.motor.crouching());
    EXPECT_TRUE(r.animator.getBool("Crouch"));
    EXPECT_FLOAT_EQ(r.capsule.height(), 1.0f) << "halved once, not again each step";
    // The centre is halved together with the height, so the capsule's bottom stays at the feet:
    // 0.5 - 0.5 is 0, just as 1 - 1 is when standing.
    EXPECT_EQ(r.capsule.center(), Vec3(0, 0.5f, 0));

    // A ceiling at 1.5 m clears the crouched capsule but not a standing one.
    SceneObject& ceiling = rig.addBox("ceiling", Vec3(0, 2.0f, 0), Vec3(4, 1, 4));
    r.probe.crouch = false;
    rig.steps(3);
    EXPECT_TRUE(r.motor.crouching()) << "no room to stand";
    EXPECT_FLOAT_EQ(r.capsule.height(), 1.0f);

    // Crouch was released earlier, so clearing the headroom is enough for the runner to stand up
    // on the next step with no new input.
    ceiling.setActive(false);
    rig.steps(1);
    EXPECT_FALSE(r.motor.crouching());
    EXPECT_FALSE(r.animator.getBool("Crouch"));
    EXPECT_FLOAT_EQ(r.capsule.height(), 2.0f);
    EXPECT_EQ(r.capsule.center(), Vec3(0, 1, 0));
}

TEST(Motor, ACeilingJustAboveTheHeadCountsAsCrouchingWithoutShrinking) {
    CharacterRig rig;
    Runner r = addRunner(rig);
    rig.steps(10);
    // Its underside at 2.1 m: above the standing capsule, within the test's reach.
    rig.addBox("ceiling", Vec3(0, 2.6f, 0), Vec3(4, 1, 4));
    // The ceiling alone sets the crouching flag here. The capsule is halved only for a crouch
    // request that finds the flag not yet set, so its height stays at 2.
    rig.steps(2);
    EXPECT_TRUE(r.motor.crouching());
    EXPECT_TRUE(r.animator.getBool("Crouch"));
    EXPECT_FLOAT_EQ(r.capsule.height(), 2.0f);

    r.probe.crouch = true;  // already counted as crouching: the capsule stays whole
    rig.steps(2);
    EXPECT_FLOAT_EQ(r.capsule.height(), 2.0f);
}

TEST(Motor, WithoutGroundLayersTheCapsuleNeverShrinks) {
    CharacterRig rig;
    Runner r = addRunner(rig);
    // With no layer to count as ground the runner is airborne throughout, so neither the crouch
    // request nor the ceiling at 2.1 m, which sets the flag in the test above, has any effect.
    r.motor.groundLayers = LayerMask::none();
    rig.addBox("ceiling", Vec3(0, 2.6f, 0), Vec3(4, 1, 4));
    r.probe.crouch = true;
    rig.steps(5);
    EXPECT_FALSE(r.motor.crouching());
    EXPECT_FLOAT_EQ(r.capsule.height(), 2.0f);
}

// ---- root motion

// The parameter: whether the runner runs inside a speed zone.
class MotorRootMotion : public ::testing::TestWithParam<bool> {};

TEST_P(MotorRootMotion, TurnsTheAnimationsStepIntoGroundSpeedKeepingTheVerticalSpeed) {
    const bool inSpeedZone = GetParam();
    const float multiplier = inSpeedZone ? 1.8f : 1.0f;
    CharacterRig rig;
    Runner r = addRunner(rig);
    // The zone surrounds the start and is long enough for the run; the multiplier asserted below
    // confirms that the runner is still inside.
    if (inSpeedZone) rig.addZone("speed", "speedObstacle", Vec3(0, 1, 0), Vec3(10, 2, 20));
    r.probe.move = Vec3(0, 0, 1);
    rig.steps(30);
    ASSERT_TRUE(r.motor.isGrounded());
    ASSERT_EQ(r.motor.moveSpeedMultiplier(), multiplier);

    // Seen by the root-motion handler: a vertical speed it must keep.
    struct Lift : Component {
        RigidBody* body = nullptr;
        float seen = 0.0f;
        void update() override {
            // A nonzero vertical speed is needed here: with zero, a handler that overwrote it with
            // zero would go unnoticed.
            body->setVelocity(body->velocity() + Vec3(0, 0.5f, 0));
            seen = body->velocity().y;
        }
    };
    auto& lift = r.motor.object().add<Lift>();
    lift.body = &r.body;
    float dt = 1.0f / 60.0f;
    rig.world.frames(1, dt);
    Vec3 v = r.body.velocity();
    Vec3 step = r.animator.deltaPosition();
    ASSERT_GT(glm::length(step), 0.0f) << "the run must deliver root motion";
    // The speed is the animation's step divided by the frame time and scaled by the zone. A step
    // of 0.1 m in 1/60 s gives 6 m/s, or 10.8 m/s with the multiplier of 1.8.
    EXPECT_NEAR(v.x, step.x * multiplier / dt, 1e-4f);
    EXPECT_NEAR(v.z, step.z * multiplier / dt, 1e-4f);
    // Compared exactly, because the vertical speed is carried over and not calculated anew.
    EXPECT_EQ(v.y, lift.seen) << "the animation never sets the vertical speed";
}

INSTANTIATE_TEST_SUITE_P(Zones, MotorRootMotion, ::testing::Bool());

TEST(Motor, IgnoresRootMotionInTheAirAndForAnUpdateThatTookNoTime) {
    CharacterRig rig;
    Runner r = addRunner(rig);
    r.probe.move = Vec3(0, 0, 1);
    rig.steps(30);
    ASSERT_TRUE(r.motor.isGrounded());

    // No time passed: the handler leaves the body's velocity alone.
    r.body.setVelocity(Vec3(1, 2, 3));
    // Dividing the animation's step by a frame time of zero would give an infinite or undefined
    // speed, so the handler has to do nothing.
    rig.world.frames(1, 0.0f);
    rig.world.runtime.sendAnimatorMove(r.motor.object());
    EXPECT_EQ(r.body.velocity(), Vec3(1, 2, 3));

    // Airborne: the body keeps what physics gives it.
    r.motor.groundLayers = LayerMask::none();
    rig.steps(1);
    ASSERT_FALSE(r.motor.isGrounded());
    // Set after the step, so that physics cannot alter it before the handler is called.
    r.body.setVelocity(Vec3(1, 2, 3));
    rig.world.runtime.sendAnimatorMove(r.motor.object());
    EXPECT_EQ(r.body.velocity(), Vec3(1, 2, 3));
}

// ---- animation parameters

TEST(Motor, DampsForwardAndTurnAndScalesPlaybackOnlyWhileGroundedAndMoving) {
    CharacterRig rig;
    Runner r = addRunner(rig);
    setSetting(r.motor, "m_AnimSpeedMultiplier", 1.3f);
    rig.steps(10);
    ASSERT_TRUE(r.motor.isGrounded());
    EXPECT_FLOAT_EQ(r.animator.speed(), 1.0f) << "idle plays at normal speed";

    float forward = r.animator.getFloat("Forward");
    float turn = r.animator.getFloat("Turn");
    // The share of the remaining gap closed in one step, for a damping time of 0.1 s. A step of
    // 0.02 s, for example, would close 0.02 / 0.12, a sixth of it.
    float ease = Time::kFixedStep / (0.1f + Time::kFixedStep);
    r.probe.move = Vec3(1, 0, 1);
    float expectedForward = 0.0f, expectedTurn = 0.0f;
    // The targets are read as soon as the motor has set them, while the old parameter values come
    // from before the step.
    r.probe.afterMove = [&] {
        expectedForward = forward + (r.motor.forwardAmount() - forward) * ease;
        expectedTurn = turn + (r.motor.turnAmount() - turn) * ease;
    };
    rig.steps(1);
    EXPECT_NEAR(r.animator.getFloat("Forward"), expectedForward, 1e-5f);
    EXPECT_NEAR(r.animator.getFloat("Turn"), expectedTurn, 1e-5f);
    EXPECT_FLOAT_EQ(r.animator.speed(), 1.3f);

    // The move is still asked for, so only the loss of the ground can bring the playback speed
    // back to 1.
    r.motor.groundLayers = LayerMask::none();  // airborne
    rig.steps(1);
    EXPECT_FLOAT_EQ(r.animator.speed(), 1.0f);
}

struct LegCase {
    float cyclePosition;  // of the current state, before the default offset of 0.2
    // Positive while the wrapped position is in the first half of the cycle, negative in the
    // second.
    float sign;
};

class MotorJumpLeg : public ::testing::TestWithParam<LegCase> {};

// The state's playback position is whatever the animation reached; the leg
// offset is chosen so that position plus offset is the case's position plus 0.2.
TEST_P(MotorJumpLeg, PicksTheLeadingLegFromTheWrappedRunCycle) {
    const LegCase& c = GetParam();
    CharacterRig rig;
    Runner r = addRunner(rig);
    // Less than full speed, so that the expected value is 0.8 in size and cannot be mistaken for a
    // bare sign.
    r.probe.move = Vec3(0, 0, 0.8f);
    rig.steps(20);
    ASSERT_TRUE(r.motor.isGrounded());
    // Done inside the step because the playback position keeps moving. If 0.7 has been played in
    // the 0.25 case, the offset becomes -0.25, and the motor sees 0.45.
    r.probe.beforeMove = [&] {
        float played = r.animator.currentState(0).normalizedTime;
        setSetting(r.motor, "m_RunCycleLegOffset", c.cyclePosition + 0.2f - played);
    };
    rig.steps(1);
    EXPECT_FLOAT_EQ(r.animator.getFloat("JumpLeg"), c.sign * r.motor.forwardAmount());
}

// Adding 0.2 gives 0.45, 1.6, 0.49 and 0.51. The second wraps to 0.6, which tests the wrap; the
// last two lie on either side of the change at 0.5.
INSTANTIATE_TEST_SUITE_P(Positions, MotorJumpLeg,
                         ::testing::Values(LegCase{0.25f, 1.0f}, LegCase{1.4f, -1.0f},
                                           LegCase{0.29f, 1.0f}, LegCase{0.31f, -1.0f}));

TEST(Motor, TreatsANonFiniteMoveAsNoMove) {
    CharacterRig rig;
    Runner r = addRunner(rig);
    // One bad component must discard the whole move, the valid 1 ahead included. Otherwise it
    // would spread through the length and the angle into the rotation.
    r.probe.move = Vec3(std::nanf(""), 0, 1);
    rig.steps(3);
    EXPECT_EQ(r.motor.forwardAmount(), 0.0f);
    EXPECT_TRUE(isFinite(r.motor.transform().rotation()));
}

}  // namespace
}  // namespace crown::test

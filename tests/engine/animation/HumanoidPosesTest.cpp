// The runner's controller (assets/controllers/humanoid.json) poses every limb
// for what the motor tells it: standing, running, in the air, crouched, turning.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/animation/Animator.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// A runner in a world of its own, with short ways to set it up and measure its pose. Tests that
// need a fresh start make a new one, so no state or fade carries over.
struct Humanoid {
    // Must stay above the animator reference: members are initialised in the order they are
    // declared, and the reference is taken from this world.
    TestWorld world;
    Animator& a = world.create("runner").add<Animator>();

    const HumanoidPose& pose() const { return a.pose(); }
    // Gives the joint a bone starts from, while tip() gives its far end. For a lower leg these are
    // the knee and the ankle.
    Vec3 at(Bone b) const { return pose()[b].position; }
    Vec3 tip(Bone b) const { return pose()[b].tip(b); }
    // Where a limb points, from its joint, root space.
    Vec3 pointing(Bone b) const { return pose()[b].rotation * Vec3(0, -1, 0); }
    // Takes the lower of the two ankles, less the 0.05 it stands above the ground at rest. Zero
    // means a foot on the ground, and a clearly positive value means that both are off it.
    float lowerSole() const {
        return std::min(tip(Bone::LowerLegL).y, tip(Bone::LowerLegR).y) - 0.05f;
    }
    // Writes all three parameters each time, so a call with the defaults also ends a jump or a
    // crouch.
    void set(float forward, bool onGround = true, bool crouch = false) {
        a.setFloat("Forward", forward);
        a.setBool("OnGround", onGround);
        a.setBool("Crouch", crouch);
    }
    // Long enough for any crossfade to finish.
    void settle() {
        for (int i = 0; i < 30; ++i) a.advance(0.02f);
    }
};

TEST(HumanoidPoses, StandingItsArmsHangAndItBreathesWithTheFeetOnTheGround) {
    Humanoid h;
    h.settle();
    EXPECT_EQ(h.a.currentState(0).name, "Grounded");
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 150; ++i) {  // one 3 s breath
        h.a.advance(0.02f);
        // A y below -0.9 keeps each arm within about 26 degrees of straight down.
        for (Bone arm : {Bone::UpperArmL, Bone::UpperArmR, Bone::LowerArmL, Bone::LowerArmR})
            ASSERT_LT(h.pointing(arm).y, -0.9f) << boneName(arm) << " hangs";
        ASSERT_NEAR(h.lowerSole(), 0.0f, 0.01f);
        low = std::min(low, h.at(Bone::Head).y);
        high = std::max(high, h.at(Bone::Head).y);
    }
    EXPECT_GT(high - low, 0.004f) << "the chest rises and falls";
    EXPECT_LT(high - low, 0.03f);
}

TEST(HumanoidPoses, RunningTheArmsSwingAgainstTheLegsAndTheFeetStayOnOrAboveTheGround) {
    Humanoid h;
    h.set(1.0f);
    h.settle();
    float lowest = 1e9f, highest = -1e9f;
    int opposed = 0, steps = 0;
    for (int i = 0; i < 70; ++i, ++steps) {  // two strides
        h.a.advance(0.02f);
        lowest = std::min(lowest, h.lowerSole());
        highest = std::max(highest, h.lowerSole());
        // How far the left thigh and the left upper arm are ahead of the right ones.
        const float legL = h.pointing(Bone::UpperLegL).z - h.pointing(Bone::UpperLegR).z;
        const float armL = h.pointing(Bone::UpperArmL).z - h.pointing(Bone::UpperArmR).z;
        // Adds 1 for each step that passes. While the thighs are within 0.2 of each other they are
        // changing places and neither leads, so such a step passes whatever the arms do.
        opposed +=
            (legL > 0.2f && armL < 0.0f) || (legL < -0.2f && armL > 0.0f) || std::abs(legL) <= 0.2f;
    }
    EXPECT_EQ(opposed, steps) << "whichever foot leads, the other side's hand leads";
    EXPECT_GT(lowest, -0.02f) << "no foot through the ground";
    EXPECT_LT(lowest, 0.02f) << "each stride touches down";
    // This is the lower foot, so there must be a moment with both feet in the air.
    EXPECT_GT(highest, 0.03f) << "and leaves the ground between strides";
}

TEST(HumanoidPoses, TheStrideQuickensWithForward) {
    Humanoid h;
    float previous = 0.0f;
    // The order matters: each value must give more cycles than the one before it.
    for (float forward : {0.0f, 0.3f, 0.6f, 1.0f}) {
        h.set(forward);
        // The time runs on from row to row, so only the difference belongs to this one. At full
        // Forward, half a second is 0.5 / 0.7 = 0.714 of a cycle.
        const float before = h.a.currentState(0).normalizedTime;
        h.a.advance(0.5f);
        const float cycles = h.a.currentState(0).normalizedTime - before;
        EXPECT_GT(cycles, previous) << "Forward " << forward;
        previous = cycles;
    }
    EXPECT_NEAR(previous, 0.5f / 0.7f, 1e-3f);
}

TEST(HumanoidPoses, TurningLeansIntoTheTurn) {
    for (float turn : {-1.0f, 1.0f}) {
        Humanoid h;
        h.set(1.0f);
        // Multiplying by the turn below lets one check serve both sides: a head at x = -0.15 in a
        // turn of -1 gives +0.15.
        h.a.setFloat("Turn", turn);
        h.settle();
        // The head goes toward the inside of the turn (+x is right).
        EXPECT_GT(turn * h.at(Bone::Head).x, 0.1f) << "Turn " << turn;
    }
}

TEST(HumanoidPoses, InTheAirJumpLegPicksTheLeadingKneeAndFallingRaisesTheArms) {
    struct Case {
        float jump, jumpLeg;
        Bone leading, trailing;
    };
    // The sign of Jump tells rising from falling, and the sign of JumpLeg picks the leg in front,
    // positive for the left. Each pairing is tried.
    const Case cases[] = {
        {8.0f, 0.7f, Bone::UpperLegL, Bone::UpperLegR},
        {8.0f, -0.7f, Bone::UpperLegR, Bone::UpperLegL},
        {-8.0f, 0.7f, Bone::UpperLegL, Bone::UpperLegR},
        {-8.0f, -0.7f, Bone::UpperLegR, Bone::UpperLegL},
    };
    for (const Case& c : cases) {
        Humanoid h;
        h.set(1.0f, false);
        h.a.setFloat("Jump", c.jump);
        h.a.setFloat("JumpLeg", c.jumpLeg);
        h.settle();
        ASSERT_EQ(h.a.currentState(0).name, "Airborne");
        const Bone lowerLead = c.leading == Bone::UpperLegL ? Bone::LowerLegL : Bone::LowerLegR;
        const Bone lowerTrail = c.leading == Bone::UpperLegL ? Bone::LowerLegR : Bone::LowerLegL;
        EXPECT_GT(h.at(lowerLead).y, h.at(lowerTrail).y + (c.jump > 0.0f ? 0.2f : 0.1f))
            << "Jump " << c.jump << " JumpLeg " << c.jumpLeg << ": the leading knee is up";
        EXPECT_GT(h.tip(lowerLead).z, h.tip(lowerTrail).z);
        // Follows the lower hand. Above -0.15 thus holds for both hands when falling, while below
        // -0.2 when rising needs just one hand to be down.
        const float handsOverShoulders =
            std::min(h.tip(Bone::LowerArmL).y - h.at(Bone::UpperArmL).y,
                     h.tip(Bone::LowerArmR).y - h.at(Bone::UpperArmR).y);
        if (c.jump < 0.0f)
            EXPECT_GT(handsOverShoulders, -0.15f) << "arms out and up to land";
        else
            EXPECT_LT(handsOverShoulders, -0.2f) << "rising, one arm is driven forward, one back";
    }
}

TEST(HumanoidPoses, CrouchedTheHipsDropOnBentKneesAndTheWalkShuffles) {
    Humanoid h;
    h.set(0.0f, true, true);
    h.settle();
    ASSERT_EQ(h.a.currentState(0).name, "Crouching");
    EXPECT_LT(h.at(Bone::Hips).y, 0.6f);
    EXPECT_LT(h.tip(Bone::Head).y, 1.3f);
    EXPECT_NEAR(h.lowerSole(), 0.0f, 0.02f);
    EXPECT_EQ(h.a.deltaPosition(), Vec3(0.0f));
    // A copy of where the left ankle rests while crouched and still, to measure the steps against.
    const Vec3 still = h.tip(Bone::LowerLegL);

    h.set(1.0f, true, true);
    float spread = 0.0f;
    for (int i = 0; i < 45; ++i) {
        h.a.advance(0.02f);
        spread = std::max(spread, glm::distance(h.tip(Bone::LowerLegL), still));
        EXPECT_NEAR(h.lowerSole(), 0.0f, 0.03f);
    }
    EXPECT_GT(spread, 0.1f) << "the feet step";
    // The crouched walk covers 1.5 units a second against 6 for the run, so 0.03 in this step.
    EXPECT_NEAR(h.a.deltaPosition().z, 1.5f * 0.02f, 1e-5f);
}

}  // namespace
}  // namespace crown::test

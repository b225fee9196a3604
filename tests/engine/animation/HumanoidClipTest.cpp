// Keyframed clips and the blend line that mixes them.
#include <gtest/gtest.h>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/HumanoidClip.h"

namespace crown::test {
namespace {

using namespace engine;

Quat aboutX(float degrees) {
    return glm::angleAxis(degrees * kDegToRad, Vec3(1, 0, 0));
}

float kneeDegrees(const LocalPose& p) {
    return glm::degrees(glm::angle(p[Bone::LowerLegL]));
}

TEST(HumanoidClip, PassesThroughItsKeysAndLoopsSmoothly) {
    std::vector<LocalPose> keys;
    for (float knee : {0.0f, 40.0f, 80.0f, 40.0f}) {
        LocalPose key;
        key[Bone::LowerLegL] = aboutX(knee);
        key.hips.y += knee / 800.0f;
        keys.push_back(key);
    }
    HumanoidClip clip;
    clip.setKeys(keys);
    LocalPose p;
    for (float phase : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, -0.5f}) {
        clip.sample(phase, p);
        const float wrapped = phase - std::floor(phase);
        const float expected = std::array{0.0f, 40.0f, 80.0f, 40.0f}[size_t(wrapped * 4.0f)];
        EXPECT_NEAR(kneeDegrees(p), expected, 0.05f) << "phase " << phase;
        EXPECT_NEAR(p.hips.y, boneInfo(Bone::Hips).offset.y + expected / 800.0f, 1e-5f);
    }
    // Between keys the curve keeps going the way it was going: past the linear
    // midpoint on the way up to the peak, and symmetric about it.
    clip.sample(0.375f, p);
    const float rising = kneeDegrees(p);
    EXPECT_GT(rising, 60.0f);
    EXPECT_LT(rising, 80.0f);
    clip.sample(0.625f, p);
    EXPECT_NEAR(kneeDegrees(p), rising, 0.05f);
    // Across the loop's seam, as between any other keys.
    clip.sample(0.875f, p);
    const float falling = kneeDegrees(p);
    clip.sample(0.125f, p);
    EXPECT_NEAR(kneeDegrees(p), falling, 0.05f);
}

TEST(HumanoidClip, MirrorSwapsTheSidesAndTwiceIsNoChange) {
    LocalPose p;
    p[Bone::UpperArmL] = eulerDegrees(Vec3(-30, 10, -70));  // left arm out and forward
    p[Bone::Hips] = eulerDegrees(Vec3(0, 15, 0));           // pelvis turned to the right
    p.hips.x = 0.02f;
    const LocalPose before = p;
    mirror(p);
    EXPECT_EQ(p[Bone::UpperArmL], identityRotation());
    const Vec3 hand = p[Bone::UpperArmR] * Vec3(0, -1, 0);
    const Vec3 was = before[Bone::UpperArmL] * Vec3(0, -1, 0);
    EXPECT_NEAR(hand.x, -was.x, 1e-6f);  // out to the right now
    EXPECT_NEAR(hand.y, was.y, 1e-6f);
    EXPECT_NEAR(hand.z, was.z, 1e-6f);
    EXPECT_NEAR((p[Bone::Hips] * Vec3(0, 0, 1)).x, -(before[Bone::Hips] * Vec3(0, 0, 1)).x, 1e-6f);
    EXPECT_EQ(p.hips.x, -0.02f);
    mirror(p);
    for (int b = 0; b < kBoneCount; ++b)
        EXPECT_NEAR(glm::dot(p.rotation[size_t(b)], before.rotation[size_t(b)]), 1.0f, 1e-6f);
}

TEST(AnimatorController, ABlendLineMixesNeighboursAndBlendsRatesAndSpeeds) {
    auto loaded = AnimatorController::parse(nlohmann::json::parse(R"({
        "parameters": [{"name": "F", "type": "float"}],
        "clips": [{"name": "stand", "cycle": 3, "keys": [{}]},
                  {"name": "walk", "cycle": 1.5, "rootSpeed": 2, "keys": [{}]},
                  {"name": "run", "cycle": 0.5, "rootSpeed": 6, "keys": [{}]}],
        "layers": [{"name": "L", "states": [{"name": "S", "blend": "F", "clips": [
            {"clip": "stand", "at": 0}, {"clip": "walk", "at": 0.5}, {"clip": "run", "at": 1}]}]}]})"),
                                            "t");
    ASSERT_TRUE(loaded) << loaded.error().text();
    const AnimatorController& c = **loaded;
    const ControllerState& state = c.layers()[0].states[0];
    struct Case {
        float f;
        int first, second;
        float share;  // of the second
        float cycle, speed;
    };
    const Case cases[] = {
        {-1.0f, 0, -1, 0.0f, 3.0f, 0.0f},  // below the line: the first clip alone
        {0.0f, 0, -1, 0.0f, 3.0f, 0.0f},
        {0.25f, 0, 1, 0.5f, 2.0f, 1.0f},  // rates 1/3 and 2/3 meet at 1/2
        {0.5f, 1, -1, 0.0f, 1.5f, 2.0f},  // on a point: that clip alone
        {0.75f, 1, 2, 0.5f, 0.75f, 4.0f},
        {1.0f, 2, -1, 0.0f, 0.5f, 6.0f},
        {9.0f, 2, -1, 0.0f, 0.5f, 6.0f},
        {std::nanf(""), 0, -1, 0.0f, 3.0f, 0.0f},  // a NaN reads as the start of the line
    };
    for (const Case& k : cases) {
        const ClipMix m = c.mix(state, {k.f});
        EXPECT_EQ(m.clip[0], k.first) << "F " << k.f;
        EXPECT_EQ(m.count, k.second < 0 ? 1 : 2) << "F " << k.f;
        if (k.second >= 0) {
            EXPECT_EQ(m.clip[1], k.second) << "F " << k.f;
            EXPECT_NEAR(m.weight[1], k.share, 1e-6f) << "F " << k.f;
        }
        EXPECT_NEAR(c.cycleSeconds(m), k.cycle, 1e-5f) << "F " << k.f;
        EXPECT_NEAR(c.rootSpeed(m), k.speed, 1e-5f) << "F " << k.f;
    }
}

}  // namespace
}  // namespace crown::test

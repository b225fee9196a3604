/*
 * Poses the humanoid from sines and fixed angles over a cycle phase, with no state between calls.
 * sampleMotion resets the pose to rest and passes it to one function per motion, which sets the
 * joints that motion moves and leaves the others at rest. cycleSeconds and rootVelocity take the
 * same motion and input and tell how long a cycle lasts and how fast the root travels.
 */
#include "engine/animation/HumanoidMotion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace crown::engine {

namespace {

// Indexed by the value of Motion, so the order must match the enum: motionByName casts an index
// back and motionName looks one up.
constexpr std::array<std::string_view, 5> kNames = {"idle", "run", "airborne", "crouch", "armsUp"};

// Rotations about one root axis from an angle in degrees.
Quat aboutX(float degrees) {
    // A quaternion holds half the angle: 90 degrees gives h = 45 degrees, so w and x are both
    // about 0.707.
    const float h = 0.5f * degrees * kDegToRad;
    return Quat(std::cos(h), std::sin(h), 0.0f, 0.0f);
}
Quat aboutY(float degrees) {
    const float h = 0.5f * degrees * kDegToRad;
    return Quat(std::cos(h), 0.0f, std::sin(h), 0.0f);
}
Quat aboutZ(float degrees) {
    const float h = 0.5f * degrees * kDegToRad;
    return Quat(std::cos(h), 0.0f, 0.0f, std::sin(h));
}

// A limb swung forward by `degrees` (it runs along -y, so forward is about -x).
Quat swing(float degrees) {
    return aboutX(-degrees);
}
// A knee or elbow bent: the lower leg folds backward, the forearm forward.
Quat knee(float degrees) {
    return aboutX(degrees);
}
Quat elbow(float degrees) {
    return aboutX(-degrees);
}

// A negative Forward counts as 0, so moving backward gives neither a reversed stride nor a
// negative speed.
float amount(float forward) {
    return std::clamp(forward, 0.0f, 1.0f);
}

constexpr float kTwoPi = 2.0f * kPi;

void idle(float cycle, LocalPose& p) {
    const float breath = std::sin(kTwoPi * cycle);
    p.hips = boneInfo(Bone::Hips).offset + Vec3(0.0f, 0.004f * breath, 0.0f);
    p[Bone::Chest] = aboutX(2.0f * breath);
    // The left arm hangs at negative x, so a negative turn about z carries it outward; the right
    // arm needs the opposite sign.
    p[Bone::UpperArmL] = aboutZ(-6.0f);
    p[Bone::UpperArmR] = aboutZ(6.0f);
    p[Bone::LowerArmL] = elbow(10.0f);
    p[Bone::LowerArmR] = elbow(10.0f);
    p[Bone::LowerLegL] = knee(3.0f);
    p[Bone::LowerLegR] = knee(3.0f);
}

void run(float cycle, const MotionInput& in, LocalPose& p) {
    const float a = amount(in.forward);
    // The idle pose is the base that the run is blended over, so at Forward 0 it stands as it is.
    idle(cycle, p);
    if (a <= 0.0f) return;
    LocalPose r;
    const float s = std::sin(kTwoPi * cycle);
    const float c = std::cos(kTwoPi * cycle);
    const float lean = std::clamp(in.turn, -1.0f, 1.0f);
    // Left leg forward in the first half of the cycle; the arms swing against the legs.
    r.hips = boneInfo(Bone::Hips).offset + Vec3(0.0f, -0.05f + 0.035f * std::abs(c), 0.0f);
    // The hips bring the side of the forward leg ahead by up to 8 degrees, and the chest turns 14
    // the other way to counter them. A positive turn leans the body towards +x, by 12 degrees at
    // most.
    r[Bone::Hips] = aboutY(8.0f * s) * aboutZ(-12.0f * lean);
    r[Bone::Spine] = aboutX(12.0f);
    r[Bone::Chest] = aboutY(-14.0f * s);
    r[Bone::Head] = aboutX(-8.0f);
    r[Bone::UpperLegL] = swing(40.0f * s);
    r[Bone::UpperLegR] = swing(-40.0f * s);
    r[Bone::LowerLegL] = knee(25.0f + 45.0f * std::max(0.0f, -c));
    r[Bone::LowerLegR] = knee(25.0f + 45.0f * std::max(0.0f, c));
    // The right-hand factor applies first: the arm is spread outward and then swung.
    r[Bone::UpperArmL] = swing(-35.0f * s) * aboutZ(-8.0f);
    r[Bone::UpperArmR] = swing(35.0f * s) * aboutZ(8.0f);
    r[Bone::LowerArmL] = elbow(75.0f);
    r[Bone::LowerArmR] = elbow(75.0f);
    blend(p, r, a, nullptr);
}

void airborne(float cycle, const MotionInput& in, LocalPose& p) {
    // Rising (Jump > 0) lifts the arms; falling spreads them.
    const float up = std::clamp(in.jump / 8.0f, -1.0f, 1.0f);
    // A JumpLeg of exactly 0, the default, counts as the left leg leading.
    const float lead = in.jumpLeg >= 0.0f ? 1.0f : -1.0f;  // + left leg leads
    const float flutter = 4.0f * std::sin(kTwoPi * cycle);
    p.hips = boneInfo(Bone::Hips).offset;
    p[Bone::Spine] = aboutX(6.0f);
    p[Bone::UpperLegL] = swing(lead > 0 ? 35.0f : -12.0f);
    p[Bone::UpperLegR] = swing(lead > 0 ? -12.0f : 35.0f);
    p[Bone::LowerLegL] = knee(lead > 0 ? 60.0f : 30.0f);
    p[Bone::LowerLegR] = knee(lead > 0 ? 30.0f : 60.0f);
    // Measured from hanging straight down: 70 degrees at Jump 8 or more, 40 at 0 and 10 at -8 or
    // less, give or take 4 of flutter.
    const float raise = 40.0f + 30.0f * up + flutter;
    p[Bone::UpperArmL] = aboutZ(-raise);
    p[Bone::UpperArmR] = aboutZ(raise);
    p[Bone::LowerArmL] = elbow(20.0f);
    p[Bone::LowerArmR] = elbow(20.0f);
}

void crouch(float cycle, const MotionInput& in, LocalPose& p) {
    const float a = amount(in.forward);
    const float s = std::sin(kTwoPi * cycle);
    p.hips = boneInfo(Bone::Hips).offset + Vec3(0.0f, -0.38f, 0.0f);
    // The head tilts back 20 of the spine's 25 degrees, which leaves it 5 degrees from level.
    p[Bone::Spine] = aboutX(25.0f);
    p[Bone::Head] = aboutX(-20.0f);
    p[Bone::UpperLegL] = swing(75.0f + 15.0f * a * s);
    p[Bone::UpperLegR] = swing(75.0f - 15.0f * a * s);
    p[Bone::LowerLegL] = knee(110.0f);
    p[Bone::LowerLegR] = knee(110.0f);
    p[Bone::UpperArmL] = swing(20.0f) * aboutZ(-10.0f);
    p[Bone::UpperArmR] = swing(20.0f) * aboutZ(10.0f);
    p[Bone::LowerArmL] = elbow(50.0f);
    p[Bone::LowerArmR] = elbow(50.0f);
}

void armsUp(float cycle, LocalPose& p) {
    const float wave = 5.0f * std::sin(kTwoPi * cycle);
    // The wave has opposite effects on the two arms: when the left is at 80 degrees the right is
    // at 70.
    p[Bone::UpperArmL] = aboutZ(-(75.0f + wave));
    p[Bone::UpperArmR] = aboutZ(75.0f - wave);
    p[Bone::LowerArmL] = elbow(15.0f);
    p[Bone::LowerArmR] = elbow(15.0f);
}

}  // namespace

std::optional<Motion> motionByName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Motion>(i);
    return std::nullopt;
}

std::string_view motionName(Motion motion) {
    return kNames[static_cast<size_t>(motion)];
}

float cycleSeconds(Motion motion, const MotionInput& in) {
    switch (motion) {
        case Motion::Idle:
            return 3.0f;
        case Motion::Run:
            // A stride quickens from the idle's breathing to 0.7 s at full speed.
            return 3.0f + (0.7f - 3.0f) * std::sqrt(amount(in.forward));
        case Motion::Airborne:
            return 1.0f;
        case Motion::Crouch:
            return 1.2f;
        case Motion::ArmsUp:
            return 2.0f;
    }
    return 1.0f;
}

Vec3 rootVelocity(Motion motion, const MotionInput& in) {
    switch (motion) {
        case Motion::Run:
            return Vec3(0.0f, 0.0f, kRunSpeed * amount(in.forward));
        case Motion::Crouch:
            return Vec3(0.0f, 0.0f, kCrouchSpeed * amount(in.forward));
        default:
            return Vec3(0.0f);
    }
}

void sampleMotion(Motion motion, float cycle, const MotionInput& in, LocalPose& out) {
    // Clears whatever pose the caller passed in; armsUp, for one, leaves the hips and legs unset.
    out = LocalPose();
    switch (motion) {
        case Motion::Idle:
            idle(cycle, out);
            break;
        case Motion::Run:
            run(cycle, in, out);
            break;
        case Motion::Airborne:
            airborne(cycle, in, out);
            break;
        case Motion::Crouch:
            crouch(cycle, in, out);
            break;
        case Motion::ArmsUp:
            armsUp(cycle, out);
            break;
    }
}

}  // namespace crown::engine

#pragma once
// The procedural motions of the humanoid: what a controller state plays. Each
// one poses the skeleton for a phase of its cycle and says how fast the root
// moves, so no model or clip files are needed.
#include <optional>
#include <string_view>

#include "engine/animation/HumanoidPose.h"

namespace crown::engine {

enum class Motion {
    Idle,      // standing, breathing
    Run,       // idle at Forward 0 blending into a run at Forward 1, leaning into Turn
    Airborne,  // legs tucked after JumpLeg, arms by the vertical speed Jump
    Crouch,    // knees bent; shuffles forward with Forward
    ArmsUp,    // arms raised out to the sides (an upper-body layer)
};

std::optional<Motion> motionByName(std::string_view name);
std::string_view motionName(Motion motion);

// The controller parameters the motions read ("Forward", "Turn", "Jump",
// "JumpLeg"); zero where a controller does not declare them.
struct MotionInput {
    float forward = 0.0f;
    float turn = 0.0f;  // radians
    float jump = 0.0f;  // vertical speed, m/s
    float jumpLeg = 0.0f;
};

// Run speed along the facing at a given Forward: 6 m/s * Forward, clamped to
// 0..1 (nothing backwards; a backward move turns the character instead).
inline constexpr float kRunSpeed = 6.0f;
// A crouched shuffle: 1.5 m/s * Forward.
inline constexpr float kCrouchSpeed = 1.5f;

// Seconds one cycle of the motion lasts (how fast normalised time grows).
float cycleSeconds(Motion motion, const MotionInput& in);
// Root velocity in root space (m/s) at playback speed 1.
Vec3 rootVelocity(Motion motion, const MotionInput& in);
// The local pose at `cycle` (0..1) of the motion.
void sampleMotion(Motion motion, float cycle, const MotionInput& in, LocalPose& out);

}  // namespace crown::engine

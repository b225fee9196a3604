#pragma once
// The kinds of cue the race's components raise (engine/core/Cue.h), with the
// object each one concerns and what its amount measures.

namespace crown::game::cues {

inline constexpr const char* kCountdown = "countdown";  // the countdown text; amount 3, 2 or 1
inline constexpr const char* kGo = "go";                // the countdown text shows GO
inline constexpr const char* kFootstep = "footstep";    // a runner; amount: ground speed, m/s
inline constexpr const char* kJump = "jump";            // a runner leaves the ground on a jump
inline constexpr const char* kSpeedUp = "speedUp";      // a runner enters a speed zone
inline constexpr const char* kLaunch = "launch";        // a push pad throws a runner's ragdoll
inline constexpr const char* kThrow = "throw";          // a ball leaves its thrower
inline constexpr const char* kHit = "hit";              // a ball meets a runner, at the ball
inline constexpr const char* kLead = "lead";            // a runner takes the lead
inline constexpr const char* kFinish = "finish";        // the first runner over the line
inline constexpr const char* kWin = "win";              // the continue or rate-us panel shows
inline constexpr const char* kLose = "lose";            // the restart panel shows

// A hard hit knocks a runner's puppet down, at the contact; amount: the impulse, N·s.
inline constexpr const char* kKnockDown = "knockDown";

}  // namespace crown::game::cues

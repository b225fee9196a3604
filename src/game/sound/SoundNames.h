#pragma once
// The names of the race's sounds, as the sound bank makes them and the race
// asks for them.

namespace crown::game::sounds {

inline constexpr const char* kCountdown = "countdown";  // 3, 2 and 1
inline constexpr const char* kGo = "go";
inline constexpr const char* kFootstep = "footstep";
inline constexpr const char* kJump = "jump";
inline constexpr const char* kLaunch = "launch";  // a push pad throws a ragdoll
inline constexpr const char* kThrow = "throw";    // a thrower sends a ball
inline constexpr const char* kHit = "hit";        // a ball meets a runner
inline constexpr const char* kCrown = "crown";    // the lead changes hands
inline constexpr const char* kSpeed = "speed";    // the player enters a speed zone
inline constexpr const char* kFinish = "finish";  // the first runner over the line
inline constexpr const char* kWin = "win";
inline constexpr const char* kLose = "lose";
inline constexpr const char* kClick = "click";

}  // namespace crown::game::sounds

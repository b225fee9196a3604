#pragma once
// The tag vocabulary that trigger handlers compare, exactly and case-sensitively.

namespace crown::game::tags {

inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kRunner = "runner";
inline constexpr const char* kWon = "won";
inline constexpr const char* kLost = "Lost";
inline constexpr const char* kSpeedObstacle = "speedObstacle";
inline constexpr const char* kCheckPoint = "checkPoint";
inline constexpr const char* kJumpObstacle = "jumpObstacle";
inline constexpr const char* kMainCamera = "MainCamera";

}  // namespace crown::game::tags

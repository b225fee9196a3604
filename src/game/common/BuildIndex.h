#pragma once
// Scene numbering: 0 the start scene, 1 to 10 the levels in order, 11 the last.

namespace crown::game {

inline constexpr int kStartSceneIndex = 0;
inline constexpr int kFirstLevelIndex = 1;
inline constexpr int kLastLevelIndex = 11;
// The preference that holds the build index of the last level won.
inline constexpr const char* kLevelReachedKey = "levelReached";

}  // namespace crown::game

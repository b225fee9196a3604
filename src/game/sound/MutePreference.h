#pragma once
// Whether the player turned the sound off, kept between launches under its
// own preference key beside the progress. Any value but 0 means muted; the
// progress never reads this key.
namespace crown::engine {
class Preferences;
}

namespace crown::game {

inline constexpr const char* kSoundMutedKey = "soundMuted";

bool storedMute(const engine::Preferences& preferences);
void storeMute(engine::Preferences& preferences, bool muted);

}  // namespace crown::game

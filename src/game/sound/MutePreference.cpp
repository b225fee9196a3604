/*
 * Maps the mute flag to an integer preference; a key never written reads as 0, not muted.
 */
#include "game/sound/MutePreference.h"

#include "engine/services/Preferences.h"

namespace crown::game {

bool storedMute(const engine::Preferences& preferences) {
    return preferences.getInt(kSoundMutedKey, 0) != 0;
}

void storeMute(engine::Preferences& preferences, bool muted) {
    preferences.setInt(kSoundMutedKey, muted ? 1 : 0);
}

}  // namespace crown::game

/*
 * Passes each sound to the wrapped player and then, unless muted, buzzes for the time buzzFor()
 * gives.
 */
#include "app/HapticSoundPlayer.h"

#include <utility>

#include "game/sound/SoundNames.h"

namespace crown::app {

namespace {
constexpr float kCloseVolume = 0.9f;  // the race plays sounds within a few metres at full volume
constexpr int kHitMs = 40;
constexpr int kLaunchMs = 70;
constexpr int kFinishMs = 150;
}  // namespace

int buzzFor(std::string_view sound, float volume) {
    namespace sounds = game::sounds;
    // Tested before the volume, so the end of the race buzzes however quiet the sound is.
    if (sound == sounds::kWin || sound == sounds::kLose) return kFinishMs;
    // Written as a negation so that NaN gives no buzz either; a hit at 0.9f gives 40 ms, at 0.5f
    // none.
    if (!(volume >= kCloseVolume)) return 0;
    if (sound == sounds::kHit) return kHitMs;
    if (sound == sounds::kLaunch) return kLaunchMs;
    if (sound == sounds::kFinish) return kFinishMs;
    return 0;
}

HapticSoundPlayer::HapticSoundPlayer(engine::SoundPlayer& sounds, Buzz buzz)
    : sounds_(sounds), buzz_(std::move(buzz)) {
    // Calls the base version, so taking over the wrapped player's mute does not write it back.
    SoundPlayer::setMuted(sounds_.muted());
}

void HapticSoundPlayer::play(std::string_view name, float volume, float pitch) {
    sounds_.play(name, volume, pitch);
    if (muted() || !buzz_) return;
    if (int ms = buzzFor(name, volume); ms > 0) buzz_(ms);
}

void HapticSoundPlayer::setMuted(bool muted) {
    SoundPlayer::setMuted(muted);
    sounds_.setMuted(muted);
}

}  // namespace crown::app

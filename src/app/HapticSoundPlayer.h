#pragma once
// The game's sounds, passed on to another player, with a buzz of the phone
// for the moments a player should feel: a ball or a push pad hitting near the
// player's runner, the player crossing the finish, and the panel that ends the
// race. The mute silences both.
#include <functional>
#include <string_view>

#include "engine/services/SoundPlayer.h"

namespace crown::app {

// How long to buzz for a sound at that volume, in milliseconds; 0 for none.
// Hits count only close by, where the race's sounds play at full volume.
int buzzFor(std::string_view sound, float volume);

class HapticSoundPlayer final : public engine::SoundPlayer {
public:
    using Buzz = std::function<void(int milliseconds)>;
    HapticSoundPlayer(engine::SoundPlayer& sounds, Buzz buzz);

    void play(std::string_view name, float volume = 1.0f, float pitch = 1.0f) override;
    void setMuted(bool muted) override;

private:
    engine::SoundPlayer& sounds_;
    Buzz buzz_;
};

}  // namespace crown::app

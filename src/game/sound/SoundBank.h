#pragma once
// The race's sounds, synthesised at start-up from a few notes each (see
// SoundNames.h for what each one is for).
#include <vector>

#include "engine/services/SoundClip.h"

namespace crown::game {

std::vector<engine::SoundClip> raceSoundClips(int sampleRate);

}  // namespace crown::game

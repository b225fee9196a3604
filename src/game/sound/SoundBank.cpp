#include "game/sound/SoundBank.h"

#include <initializer_list>

#include "game/sound/SoundNames.h"

namespace crown::game {

using engine::Note;
using engine::Wave;

std::vector<engine::SoundClip> raceSoundClips(int sampleRate) {
    auto clip = [sampleRate](const char* name, std::initializer_list<Note> notes) {
        return engine::synthesise(name, sampleRate, {notes.begin(), notes.size()});
    };
    // Notes: {at, length, fromHz, toHz, wave, gain, attack, decay}
    return {
        // A short, bright beep per number, and a longer, higher one for GO.
        clip(sounds::kCountdown, {{0.0f, 0.16f, 660, 660, Wave::Sine, 0.5f, 0.004f, 0.7f},
                                  {0.0f, 0.16f, 1320, 1320, Wave::Sine, 0.12f, 0.004f, 1.5f}}),
        clip(sounds::kGo, {{0.0f, 0.45f, 880, 880, Wave::Sine, 0.45f, 0.004f, 0.6f},
                           {0.0f, 0.45f, 1320, 1320, Wave::Triangle, 0.2f, 0.004f, 0.8f}}),
        // A soft thud with a little grit.
        clip(sounds::kFootstep, {{0.0f, 0.07f, 140, 60, Wave::Sine, 0.45f, 0.002f, 2.0f},
                                 {0.0f, 0.04f, 0, 0, Wave::Noise, 0.12f, 0.001f, 3.0f}}),
        // Rising.
        clip(sounds::kJump, {{0.0f, 0.2f, 280, 760, Wave::Square, 0.14f, 0.004f, 1.2f},
                             {0.0f, 0.2f, 280, 760, Wave::Sine, 0.25f, 0.004f, 1.2f}}),
        // A spring: a fast, wide sweep over a burst of air.
        clip(sounds::kLaunch, {{0.0f, 0.45f, 120, 980, Wave::Triangle, 0.4f, 0.003f, 1.0f},
                               {0.0f, 0.2f, 0, 0, Wave::Noise, 0.18f, 0.002f, 2.5f}}),
        // A whoosh that swells and falls.
        clip(sounds::kThrow, {{0.0f, 0.28f, 0, 0, Wave::Noise, 0.22f, 0.09f, 1.5f},
                              {0.0f, 0.22f, 420, 240, Wave::Triangle, 0.14f, 0.05f, 1.5f}}),
        // A heavy bump.
        clip(sounds::kHit, {{0.0f, 0.25f, 130, 45, Wave::Sine, 0.7f, 0.001f, 2.0f},
                            {0.0f, 0.09f, 0, 0, Wave::Noise, 0.35f, 0.001f, 3.0f}}),
        // A two-note chime.
        clip(sounds::kCrown, {{0.0f, 0.18f, 1047, 1047, Wave::Sine, 0.3f, 0.002f, 1.5f},
                              {0.08f, 0.35f, 1568, 1568, Wave::Sine, 0.3f, 0.002f, 1.5f}}),
        // A rush of air rising in pitch under a quick upward glide.
        clip(sounds::kSpeed, {{0.0f, 0.35f, 0, 0, Wave::Noise, 0.2f, 0.03f, 1.2f},
                              {0.0f, 0.3f, 400, 1200, Wave::Sine, 0.22f, 0.01f, 1.0f}}),
        // A party popper: a crack, then a bright sparkle of two high notes.
        clip(sounds::kFinish, {{0.0f, 0.05f, 0, 0, Wave::Noise, 0.45f, 0.001f, 3.0f},
                               {0.03f, 0.25f, 1568, 1568, Wave::Triangle, 0.25f, 0.002f, 1.2f},
                               {0.1f, 0.3f, 2093, 2093, Wave::Sine, 0.22f, 0.002f, 1.2f}}),
        // Up the major chord; down a minor line.
        clip(sounds::kWin, {{0.0f, 0.2f, 523, 523, Wave::Triangle, 0.35f, 0.004f, 0.8f},
                            {0.12f, 0.2f, 659, 659, Wave::Triangle, 0.35f, 0.004f, 0.8f},
                            {0.24f, 0.2f, 784, 784, Wave::Triangle, 0.35f, 0.004f, 0.8f},
                            {0.36f, 0.7f, 1047, 1047, Wave::Triangle, 0.4f, 0.004f, 0.7f}}),
        clip(sounds::kLose, {{0.0f, 0.25f, 392, 392, Wave::Square, 0.12f, 0.004f, 0.8f},
                             {0.22f, 0.25f, 330, 330, Wave::Square, 0.12f, 0.004f, 0.8f},
                             {0.44f, 0.8f, 262, 233, Wave::Square, 0.12f, 0.004f, 0.7f},
                             {0.44f, 0.8f, 131, 117, Wave::Sine, 0.3f, 0.004f, 0.7f}}),
        clip(sounds::kClick, {{0.0f, 0.03f, 1400, 900, Wave::Square, 0.2f, 0.001f, 2.0f}}),
    };
}

}  // namespace crown::game

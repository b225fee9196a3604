#pragma once
// Sounds made from a few notes at start-up, so no audio files ship: mono float
// samples from -1 to 1 at a given rate.
#include <span>
#include <string>
#include <vector>

namespace crown::engine {

struct SoundClip {
    std::string name;
    int sampleRate = 0;
    std::vector<float> samples;
};

enum class Wave { Sine, Square, Triangle, Noise };

// One voice of a clip: a tone (or noise) whose pitch glides from `fromHz` to
// `toHz`, shaped by a linear attack and a fade to silence at its end.
struct Note {
    float at = 0.0f;      // seconds from the clip's start
    float length = 0.1f;  // seconds
    float fromHz = 440.0f;
    float toHz = 440.0f;
    Wave wave = Wave::Sine;
    float gain = 0.5f;
    float attack = 0.005f;  // seconds
    float decay = 1.0f;     // the fade's curve: 1 falls linearly, higher falls sooner
};

// Sums the notes, clipped to -1..1; the clip lasts until the last note ends.
// Noise comes from a fixed sequence, so equal notes give equal samples.
SoundClip synthesise(std::string name, int sampleRate, std::span<const Note> notes);

}  // namespace crown::engine

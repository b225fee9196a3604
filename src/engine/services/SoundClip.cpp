/*
 * Renders notes into one mono buffer. The buffer is sized from the latest note end, each note is
 * added in place with its own phase and noise state, and clamping waits until all are summed, so
 * overlaps are cut only in the final mix.
 */
#include "engine/services/SoundClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace crown::engine {

namespace {

float waveAt(Wave wave, double phase, std::uint32_t& noise) {
    const double cycle = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return float(std::sin(2.0 * std::numbers::pi * cycle));
        case Wave::Square:
            return cycle < 0.5 ? 1.0f : -1.0f;
        case Wave::Triangle:
            return float(4.0 * std::abs(cycle - 0.5) - 1.0);
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^23 give 0 to just under 2, shifted to -1 to just under
            // 1. The phase plays no part, so pitch does not affect noise.
            return float(noise >> 8) / float(1u << 23) - 1.0f;
    }
    return 0.0f;
}

}  // namespace

SoundClip synthesise(std::string name, int sampleRate, std::span<const Note> notes) {
    SoundClip clip{std::move(name), sampleRate, {}};
    if (sampleRate <= 0) return clip;
    double end = 0.0;
    for (const Note& n : notes) end = std::max(end, double(n.at) + std::max(0.0f, n.length));
    // At 1000 samples a second, a note at 0.25 lasting 0.5 gives 750 samples and fills 250 to 749.
    clip.samples.assign(size_t(std::ceil(end * sampleRate)), 0.0f);
    for (const Note& n : notes) {
        if (!(n.length > 0.0f)) continue;
        const auto first = size_t(std::max(0.0, double(n.at) * sampleRate));
        const auto count = size_t(double(n.length) * sampleRate);
        double phase = 0.0;
        std::uint32_t noise = 0x2545F491u;
        for (size_t i = 0; i < count && first + i < clip.samples.size(); ++i) {
            const double t = double(i) / sampleRate;
            const double along = t / n.length;
            const double hz = n.fromHz + (n.toHz - n.fromHz) * along;
            // Summing the steps keeps the wave continuous while the pitch glides; multiplying the
            // current pitch by the time would bend it wrongly.
            phase += hz / sampleRate;
            const double rise = n.attack > 0.0f ? std::min(1.0, t / n.attack) : 1.0;
            // Reaches zero at the note's end, so it never clicks off.
            const double fade = std::pow(1.0 - along, double(n.decay));
            clip.samples[first + i] += float(n.gain * rise * fade) * waveAt(n.wave, phase, noise);
        }
    }
    for (float& s : clip.samples) s = std::clamp(s, -1.0f, 1.0f);
    return clip;
}

}  // namespace crown::engine

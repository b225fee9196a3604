#pragma once
// The window's sound: SDL's audio device, mixing the race's clips on SDL's
// audio thread. Up to kVoices sounds play at once; a new one beyond that
// takes the place of the oldest.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "engine/services/SoundClip.h"
#include "engine/services/SoundPlayer.h"

namespace crown::engine {
class Log;
}

namespace crown::render {

class SdlSoundPlayer final : public engine::SoundPlayer {
public:
    static constexpr int kVoices = 16;

    // Opens the default audio device for clips of one sample rate; with no
    // device, writes one info line and returns null (the game plays silently).
    static std::unique_ptr<SdlSoundPlayer> open(std::vector<engine::SoundClip> clips,
                                                engine::Log& log);
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    void play(std::string_view name, float volume = 1.0f, float pitch = 1.0f) override;
    // Voices playing now (tests).
    int playing() const;

private:
    struct Voice {
        const engine::SoundClip* clip = nullptr;
        double position = 0.0;  // in the clip's samples
        double rate = 1.0;      // clip samples per device sample
        float volume = 0.0f;
        unsigned long started = 0;
    };
    explicit SdlSoundPlayer(std::vector<engine::SoundClip> clips) : clips_(std::move(clips)) {}
    static void fill(void* self, Uint8* stream, int bytes);
    void mix(float* out, int frames, int channels);

    std::vector<engine::SoundClip> clips_;
    SDL_AudioDeviceID device_ = 0;
    int deviceRate_ = 0;
    int channels_ = 1;
    // Touched by the audio thread; the main thread holds SDL's device lock.
    std::array<Voice, kVoices> voices_{};
    unsigned long started_ = 0;
};

}  // namespace crown::render

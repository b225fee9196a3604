/*
 * Plays clips by mixing them in software inside SDL's audio callback. open() starts the device
 * with fill() as callback and the player as its user data; play() puts a clip into a voice slot,
 * and mix() adds the voices to the output and frees each one when its clip runs out. The calling
 * thread and the audio thread share the voices, so play() and playing() take the device lock that
 * SDL holds around the callback.
 */
#include "render/SdlSoundPlayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/services/Log.h"

namespace crown::render {

using namespace crown::engine;

namespace {
// Audio libraries that SDL tries in turn (ALSA above all) print their own
// complaints to stderr when there is no device; the game says it in one line.
class QuietStderr {
public:
    QuietStderr() {
        // Text buffered so far is flushed first, so that it still reaches the real stderr.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        // Text buffered while silenced has to go to /dev/null, so it is flushed before the
        // descriptor is put back.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

std::unique_ptr<SdlSoundPlayer> SdlSoundPlayer::open(std::vector<SoundClip> clips, Log& log) {
    std::optional<QuietStderr> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // Stderr is restored before logging, or a log that writes there would lose this line too.
        quiet.reset();
        log.info(std::string("sound: no audio (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    // The device keeps a raw pointer to the player, so the player is made first, on the heap,
    // where its address stays the same when the unique_ptr moves.
    std::unique_ptr<SdlSoundPlayer> player(new SdlSoundPlayer(std::move(clips)));
    SDL_AudioSpec want{}, have{};
    want.freq = player->clips_.empty() ? 44100 : player->clips_.front().sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms at 44.1 kHz: a sound starts with its frame
    want.callback = &SdlSoundPlayer::fill;
    want.userdata = player.get();
    // The device may change the rate and channel count, which are read back below, but not the
    // format, because mix() writes floats.
    player->device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    quiet.reset();
    if (player->device_ == 0) {
        log.info(std::string("sound: no audio device (") + SDL_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    player->deviceRate_ = have.freq;
    player->channels_ = std::max<int>(1, have.channels);
    // A device opens paused; it is started only now because the callback reads channels_.
    SDL_PauseAudioDevice(player->device_, 0);
    return player;
}

SdlSoundPlayer::~SdlSoundPlayer() {
    if (device_ == 0) return;
    // The callback reads the voices and clips, so the device has to close before those members are
    // destroyed.
    SDL_CloseAudioDevice(device_);  // waits for the callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundPlayer::play(std::string_view name, float volume, float pitch) {
    if (muted() || device_ == 0) return;
    auto clip = std::find_if(clips_.begin(), clips_.end(),
                             [&](const SoundClip& c) { return c.name == name; });
    if (clip == clips_.end() || clip->samples.empty()) return;
    // A pitch of zero would hold a voice on its first sample for ever, and a negative one would
    // step back past the clip's start.
    if (!std::isfinite(volume) || !std::isfinite(pitch) || !(pitch > 0.0f)) return;
    Voice voice;
    voice.clip = &*clip;
    // A 22050 Hz clip at pitch 1 on a 44100 Hz device moves on 0.5 samples per output frame.
    voice.rate = double(pitch) * clip->sampleRate / deviceRate_;
    voice.volume = std::clamp(volume, 0.0f, 1.0f);
    SDL_LockAudioDevice(device_);
    voice.started = ++started_;
    // A free voice, else the one that started first.
    auto slot =
        std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
            // Start numbers begin at 1, so a free voice, counted as 0, wins over a busy one.
            return (a.clip ? a.started : 0) < (b.clip ? b.started : 0);
        });
    *slot = voice;
    SDL_UnlockAudioDevice(device_);
}

int SdlSoundPlayer::playing() const {
    SDL_LockAudioDevice(device_);
    int n =
        int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
    SDL_UnlockAudioDevice(device_);
    return n;
}

void SdlSoundPlayer::fill(void* self, Uint8* stream, int bytes) {
    auto* player = static_cast<SdlSoundPlayer*>(self);
    const int channels = player->channels_;
    // For stereo floats, 4096 bytes / 4 / 2 = 512 frames.
    player->mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)) / channels, channels);
}

// Runs on SDL's audio thread, with the device lock held by SDL.
void SdlSoundPlayer::mix(float* out, int frames, int channels) {
    std::fill(out, out + frames * channels, 0.0f);
    if (muted()) {
        for (Voice& v : voices_) v.clip = nullptr;  // what was playing stops with the mute
        return;
    }
    for (Voice& v : voices_) {
        if (!v.clip) continue;
        const std::vector<float>& s = v.clip->samples;
        for (int f = 0; f < frames; ++f) {
            const auto i = size_t(v.position);
            // Interpolation needs the following sample too, so a voice ends on reaching its last
            // one, and a clip of one sample is silent.
            if (i + 1 >= s.size()) {
                v.clip = nullptr;
                break;
            }
            const float along = float(v.position - double(i));
            // Position 10.25 takes three quarters of sample 10 and one quarter of sample 11.
            const float sample = v.volume * (s[i] + (s[i + 1] - s[i]) * along);
            for (int c = 0; c < channels; ++c) out[f * channels + c] += sample;
            v.position += v.rate;
        }
    }
    // Voices add up beyond full scale, as two at 0.8 make 1.6, so the sum is clamped after all are
    // in.
    for (int i = 0; i < frames * channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace crown::render

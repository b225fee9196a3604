#pragma once
// Plays short sounds by name. The game asks for a sound; the backend decides
// what is heard: the window's mixer, nothing in headless runs, a record of the
// requests in tests. Called on the main loop; a backend may read the mute
// flag from its own audio thread.
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace crown::engine {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Starts the named sound once, over whatever else plays. `volume` from 0
    // to 1; `pitch` scales the playback rate (2 is an octave up). An unknown
    // name plays nothing.
    virtual void play(std::string_view name, float volume = 1.0f, float pitch = 1.0f) = 0;

    // A muted player stays silent, also for sounds already playing; requests
    // still reach it (a recorder keeps them). A player that passes sounds on
    // to another passes the mute on too.
    bool muted() const { return muted_; }
    virtual void setMuted(bool muted) { muted_ = muted; }

private:
    std::atomic<bool> muted_ = false;
};

// Headless runs and tests that do not listen.
class SilentSoundPlayer final : public SoundPlayer {
public:
    void play(std::string_view, float, float) override {}
};

// Keeps every request with the time a clock gives (0 without one).
class RecordingSoundPlayer final : public SoundPlayer {
public:
    struct Request {
        std::string name;
        float volume;
        float pitch;
        double at;
        bool muted;
    };
    explicit RecordingSoundPlayer(std::function<double()> clock = {}) : clock_(std::move(clock)) {}

    void play(std::string_view name, float volume, float pitch) override {
        requests_.push_back({std::string(name), volume, pitch, clock_ ? clock_() : 0.0, muted()});
    }
    const std::vector<Request>& requests() const { return requests_; }
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

private:
    std::function<double()> clock_;
    std::vector<Request> requests_;
};

}  // namespace crown::engine

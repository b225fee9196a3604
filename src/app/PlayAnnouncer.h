#pragma once
// The lines `play` prints on standard output for whoever drives it (a test, a
// script, the browser's console): a scene loaded; a panel with buttons shown,
// with each button's centre in window units to click; a fullscreen ad shown,
// with its close button and when it may be pressed; the sound switched; a
// screenshot saved, with where the player is. Times are seconds of play. A
// screenshot that could not be saved is said on standard error.
#include "engine/core/Runtime.h"
#include "render/PlayLoop.h"

namespace crown::app {

class PlayAnnouncer : private engine::Runtime::Observer, private render::PlayObserver {
public:
    // Watches both from now until it is destroyed; `loop` must be open.
    PlayAnnouncer(engine::Runtime& runtime, render::PlayLoop& loop);
    ~PlayAnnouncer() override;
    PlayAnnouncer(const PlayAnnouncer&) = delete;
    PlayAnnouncer& operator=(const PlayAnnouncer&) = delete;

private:
    void sceneLoaded(int buildIndex, const std::string& name) override;
    void activeFlagChanged(engine::SceneObject& object, bool value) override;
    void adShown(const engine::Ad& ad, engine::Vec2 closeAt, double closableAfter) override;
    void soundSwitched(bool muted) override;
    void screenshotSaved(const std::string& path) override;
    void screenshotFailed(const std::string& error) override;

    engine::Runtime& runtime_;
    render::PlayLoop& loop_;
};

}  // namespace crown::app

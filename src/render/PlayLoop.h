#pragma once
// The game in a window: each iteration plays the input script's due events
// into SDL's queue, takes SDL's events (mouse and touch to touches, buttons
// clicked, Esc/P pause, F11 fullscreen, M and the sound button mute), runs one
// frame of the runtime with the display's frame time (none while a fullscreen
// ad is up, see AppLoop), draws it and presents it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AppLoop.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "render/FrameRenderer.h"
#include "render/InputScript.h"
#include "render/InputScriptPlayer.h"
#include "render/SdlInput.h"
#include "render/Window.h"
#include "render/effects/ScreenEffects.h"

namespace crown::engine {
class Ad;
class Button;
class SoundPlayer;
}  // namespace crown::engine

namespace crown::render {

struct ScreenshotRequest {
    double at = 0.0;  // seconds of play since the window opened
    std::string path;
};

// Wall time of the last step's two halves, in seconds.
struct StepTimes {
    double simulate = 0.0;  // the runtime's frame
    double draw = 0.0;      // drawing and presenting (issuing GPU work, not waiting for it)
};

struct PlaySettings {
    WindowSettings window;
    std::vector<ScreenshotRequest> screenshots;
    std::vector<ScriptedEvent> script;
    bool scriptFromStdin = false;  // also take script lines from standard input as they come
    double quitAt = -1.0;          // seconds; negative plays until the window is closed
    // Frame time to step by instead of the display's (reproducible captures).
    float fixedDt = 0.0f;
    // A pause button on screen: on touch screens, which have no Esc key.
    enum class PauseButton { IfTouchScreen, Shown, Hidden };
    PauseButton pauseButton = PauseButton::IfTouchScreen;
};

// What the loop tells whoever watches it (the app prints it for a driving script).
class PlayObserver {
public:
    virtual ~PlayObserver() = default;
    // A fullscreen ad came up, covering the game; its close button is centred
    // at `closeAt` (window units) and may be pressed `closableAfter` seconds on.
    virtual void adShown(const engine::Ad& /*ad*/, engine::Vec2 /*closeAt*/,
                         double /*closableAfter*/) {}
    virtual void soundSwitched(bool /*muted*/) {}
    virtual void screenshotSaved(const std::string& /*path*/) {}
    // A screenshot could not be saved; `error` says why (the exit code becomes 1).
    virtual void screenshotFailed(const std::string& /*error*/) {}
};

class PlayLoop {
public:
    PlayLoop(engine::Runtime& runtime, PlaySettings settings);
    ~PlayLoop();

    // Opens the window and sets up drawing; false with the reason in `error`.
    bool open(std::string& error);
    // The host paces the loop (the desktop's own clock, the browser's frame
    // callback): begin() once, then step() with the wall time since the last
    // step until it returns false, at the window's close or the quit time;
    // exitCode() then tells how it went.
    void begin();
    bool step(double elapsed);
    int exitCode() const { return failures_ > 0 ? 1 : 0; }
    // Whether presenting a frame waits for the display's refresh (then the
    // display paces the loop).
    bool vsync() const { return window_->vsync(); }
    // The game went out of sight (a hidden tab): it pauses, and shown again it
    // resumes, unless the player had paused it first.
    void setHidden(bool hidden);
    bool paused() const { return paused_; }
    // Seconds of play since the window opened.
    double clock() const { return clock_; }
    void setObserver(PlayObserver* observer) { observer_ = observer; }
    const StepTimes& lastStepTimes() const { return stepTimes_; }
    // The GL calls of the last frame drawn, the scene's and the HUD's: draw
    // calls, state changes and uploads (GlCounts.h).
    GlCounts frameCalls() const { return renderer_ ? renderer_->frameCalls() : GlCounts{}; }
    // The window in screen units and its HUD scale (where the buttons lie); open windows only.
    engine::Vec2 windowSize() const { return window_->size(); }
    float uiScale() const { return renderer_->uiScale(); }
    // Screen units the HUD keeps clear at the window's edges (see FrameRenderer),
    // and the frame the HUD lays out in: its size, and its corner in the window.
    void setSafeInsets(Rect insets) { renderer_->setSafeInsets(insets); }
    engine::Vec2 hudSize() const { return renderer_->hudSize(); }
    engine::Vec2 hudOrigin() const { return renderer_->hudOrigin(); }
    // What is drawn over the game now: the pause panel, the ads, the corner buttons.
    Overlays overlays() const;
    // The particles, shake and flash drawn with the scene; whoever fires them
    // also advances them (app/RaceEffects, once per frame of the game).
    ScreenEffects& effects() { return effects_; }

    // The window's mouse, touch and keys, as an input backend.
    engine::InputBackend& windowInput() { return input_; }
    // What the runtime reads its input from while playing (the window's own when null),
    // for a backend that wraps windowInput().
    void setInputBackend(engine::InputBackend* backend) { backend_ = backend; }
    // Whether the game's sound is off (also without a sound).
    bool muted() const;
    // The game's sound, for the sound button and the M key; `setMuted` turns it
    // off or on and keeps the choice.
    void setSound(engine::SoundPlayer* sound, std::function<void(bool muted)> setMuted) {
        sound_ = sound;
        setMuted_ = std::move(setMuted);
    }

private:
    void handle(const SDL_Event& event);
    void pointerPressed(engine::Vec2 at);
    void pointerReleased(engine::Vec2 at);
    void setPaused(bool paused);
    void toggleMute();
    void takeScreenshots();
    // The interstitial on screen, or null; it takes every pointer while shown.
    std::shared_ptr<engine::Ad> shownAd() const;
    void updateShownAd();

    engine::Runtime& runtime_;
    engine::AppLoop loop_{runtime_};
    PlaySettings settings_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<FrameRenderer> renderer_;
    ScreenEffects effects_;
    SdlInput input_;
    engine::InputBackend* backend_ = nullptr;
    double clock_ = 0.0;
    InputScriptPlayer script_;
    PlayObserver* observer_ = nullptr;
    bool quit_ = false;
    bool quitAfterFrame_ = false;
    bool paused_ = false;
    bool pausedByHiding_ = false;
    StepTimes stepTimes_;
    float scaleBeforePause_ = 1.0f;
    engine::Ref<engine::Button> pressedButton_;
    bool pressedResume_ = false;
    bool pressedSound_ = false;
    bool pressedPause_ = false;
    bool pauseButton_ = false;
    engine::SoundPlayer* sound_ = nullptr;
    std::function<void(bool)> setMuted_;
    // The pointer went down on the pause panel or an ad: the game does not see it.
    bool captured_ = false;
    int failures_ = 0;
    // The interstitial being shown and when it came up (for the close countdown).
    const engine::Ad* adOnScreen_ = nullptr;
    double adShownAt_ = 0.0;
};

}  // namespace crown::render

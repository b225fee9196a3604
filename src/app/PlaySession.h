#pragma once
// The game of `crownrun play` on any platform that has a window: from the
// options it sets up the game session (stored progress, ads, sound and its
// stored mute), loads the first scene, opens the window's loop and wires the
// bot, the sound button and the lines `play` prints. A platform's entry
// (app/PlayCommand.cpp for the desktop, web/main.cpp for the browser) makes
// only what is its own, the PlayPlatform, and paces `step`.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/GameSession.h"
#include "app/HapticSoundPlayer.h"
#include "app/PlayAnnouncer.h"
#include "app/PlayOptions.h"
#include "app/RaceEffects.h"
#include "engine/services/Preferences.h"
#include "game/autopilot/Autopilot.h"
#include "render/PlayLoop.h"

namespace crown::render {
class SdlSoundPlayer;
}

namespace crown::app {

// What only the platform knows.
struct PlayPlatform {
    // Where the progress is kept between launches (unless the options ask for a fresh start).
    SessionSettings::Prefs prefs = SessionSettings::Prefs::UserFile;
    std::filesystem::path prefsFile;
    // Called after every stored write (the browser copies the file on to lasting storage).
    engine::Preferences::Listener prefsWritten;
    // What opens web addresses; without it they are logged, not opened.
    std::function<std::unique_ptr<engine::UrlOpener>(engine::Log&)> makeUrlOpener;
    // The ads' clock is the loop's: it moves once a frame, by the frame's time,
    // and their notifications run on the loop (a platform without threads).
    // Otherwise they keep wall time on a thread of their own.
    bool adsOnTheLoop = false;
    // A first level that the build lacks plays the start scene with a warning
    // (a page's address must still show the game) instead of being refused.
    bool unknownLevelPlaysStart = false;
    // The pause button on screen; by default on touch screens, which have no Esc key.
    render::PlaySettings::PauseButton pauseButton =
        render::PlaySettings::PauseButton::IfTouchScreen;
    // Buzzes the device for that many milliseconds on hits and the finish
    // (HapticSoundPlayer); a platform without it only sounds.
    std::function<void(int milliseconds)> vibrate;
};

// Why a session could not start, and the exit code for it.
struct PlayProblem {
    std::string message;
    int exitCode = 1;  // 2 bad options, 3 bad assets, 1 no window
    bool noWindow = false;
};

class PlaySession {
public:
    // The session started and its window open, or why not.
    static std::variant<std::unique_ptr<PlaySession>, PlayProblem> open(
        const PlayOptions& options, const PlayPlatform& platform);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // One frame, `elapsed` seconds of wall time after the last one (ignored at
    // a fixed frame time); false once the game has ended.
    bool step(double elapsed) { return loop_->step(elapsed); }
    // 0 when everything asked for was done (screenshots saved), else 1.
    int exitCode() const { return loop_->exitCode(); }
    // Frames come at a fixed frame time, as fast as they can (captures and tests).
    bool fixedFrameTime() const { return fixedFrameTime_; }

    GameSession& game() { return game_; }
    render::PlayLoop& loop() { return *loop_; }

private:
    explicit PlaySession(const SessionSettings& settings);

    // Made before the session and so gone after it: the session's race sounds use it.
    std::unique_ptr<render::SdlSoundPlayer> speaker_;
    std::unique_ptr<HapticSoundPlayer> haptics_;
    GameSession game_;
    std::unique_ptr<render::PlayLoop> loop_;
    std::optional<game::Autopilot> pilot_;
    std::optional<PlayAnnouncer> announcer_;
    std::optional<RaceEffects> effects_;
    bool fixedFrameTime_ = false;
};

}  // namespace crown::app

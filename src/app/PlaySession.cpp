/*
 * Starts a windowed game from parsed options and what the platform supplies. The open function
 * translates the options into loop and session settings, then builds the session, its sound, the
 * first scene and the loop in that order, since each step uses the ones before it. Any failure
 * returns a PlayProblem with an exit code, and the half-built session is destroyed on the way out.
 */
#include "app/PlaySession.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "game/sound/SoundBank.h"
#include "render/HudLayout.h"
#include "render/SdlSoundPlayer.h"

namespace crown::app {

namespace {

constexpr int kSoundRate = 44100;

// Leaves the text untouched when the file cannot be opened.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// The window's part of the options; a bad input script is a problem.
std::optional<PlayProblem> loopSettings(const PlayOptions& o, render::PlaySettings& settings) {
    settings.window.width = o.width;
    settings.window.height = o.height;
    settings.window.fullscreen = o.fullscreen;
    settings.quitAt = o.quitAt;
    settings.fixedDt = o.fixedDt;
    for (auto& s : o.screenshots) settings.screenshots.push_back({s.at, s.path});
    // "-" always means standard input, so a file of that name has to be given as "./-".
    if (o.inputScript == "-") {
        settings.scriptFromStdin = true;
    } else if (!o.inputScript.empty()) {
        std::string text, error;
        if (!readFile(o.inputScript, text)) return PlayProblem{"cannot read " + o.inputScript, 2};
        if (!render::parseInputScript(text, settings.script, error))
            return PlayProblem{o.inputScript + ": " + error, 2};
    }
    return std::nullopt;
}

SessionSettings sessionSettings(const PlayOptions& o, const PlayPlatform& platform) {
    SessionSettings session;
    session.seed = o.seed;
    // A fresh start overrides whatever storage the platform chose.
    session.prefs = o.fresh ? SessionSettings::Prefs::Fresh : platform.prefs;
    session.prefsFile = platform.prefsFile;
    session.makeUrlOpener = platform.makeUrlOpener;
    session.ads.manualClock = platform.adsOnTheLoop;
    // Rates and latencies not given on the command line keep the session's own defaults.
    if (o.adsFill) session.ads.fillRate = *o.adsFill;
    if (o.adsLatency) session.ads.latencySeconds = *o.adsLatency;
    // The SDK sizes its banner for the screen's height in dp (see HudLayout).
    session.ads.screenHeightDp =
        float(o.height) / render::uiScale({float(o.width), float(o.height)}, 0.0f);
    return session;
}

}  // namespace

std::variant<std::unique_ptr<PlaySession>, PlayProblem> PlaySession::open(
    const PlayOptions& options, const PlayPlatform& platform) {
    render::PlaySettings settings;
    // Checked before the session is made, so a bad script is refused without touching stored
    // progress.
    if (auto problem = loopSettings(options, settings)) return *problem;
    settings.pauseButton = platform.pauseButton;

    std::unique_ptr<PlaySession> s(new PlaySession(sessionSettings(options, platform)));
    GameSession& game = s->game_;
    if (platform.prefsWritten) game.preferences().setListener(platform.prefsWritten);
    if (options.sound) {
        s->speaker_ = render::SdlSoundPlayer::open(game::raceSoundClips(kSoundRate), game.log());
        // The player can come back null; the game then keeps the sound it already had.
        if (s->speaker_) game.useSound(*s->speaker_);
    }
    if (platform.vibrate) {
        // Wraps whatever sound the game has at this point, so it must come after the speaker is
        // installed; otherwise the speaker would replace it.
        s->haptics_ = std::make_unique<HapticSoundPlayer>(game.sound(), platform.vibrate);
        game.useSound(*s->haptics_);
    }
    game.restoreMute();
    if (auto& problem = game.buildListError()) return PlayProblem{problem->text(), 3};

    int first = options.level;
    // Indices count from zero: with 5 scenes, 4 is the last that exists and 5 is refused or
    // replaced.
    if (first >= game.assets().sceneCount()) {
        std::string missing = "no scene with build index " + std::to_string(first) +
                              " (the build has " + std::to_string(game.assets().sceneCount()) + ")";
        if (!platform.unknownLevelPlaysStart) return PlayProblem{missing, 2};
        game.log().warning(missing + "; playing the start scene");
        first = 0;
    }
    engine::Runtime& runtime = game.runtime();
    runtime.loadScene(first);

    // Read before the settings are moved into the loop on the next statement.
    s->fixedFrameTime_ = settings.fixedDt > 0.0f;
    s->loop_ = std::make_unique<render::PlayLoop>(runtime, std::move(settings));
    render::PlayLoop& loop = *s->loop_;
    // The callback keeps a reference to the game, which stays valid because the session lives on
    // the heap and returning it moves only the pointer.
    loop.setSound(&game.sound(), [&game](bool muted) { game.setMuted(muted); });
    s->effects_.emplace(runtime, loop.effects());
    // The bot's finger stands in for the pointer's; keys and clicks on buttons still work.
    if (options.autopilot) {
        // The bot is handed the window's own input and then takes its place as the loop's backend.
        s->pilot_.emplace(runtime, *options.autopilot, &loop.windowInput());
        loop.setInputBackend(&*s->pilot_);
    }
    std::string error;
    // The last field marks the lack of a window, which lets the desktop command run the headless
    // race instead of exiting.
    if (!loop.open(error)) return PlayProblem{error, 1, true};
    // The announcer requires an open loop, so it cannot be made any earlier.
    s->announcer_.emplace(runtime, loop);
    loop.begin();
    return s;
}

PlaySession::PlaySession(const SessionSettings& settings) : game_(settings) {}

// Defined here because the header only declares SdlSoundPlayer, and deleting one needs its full
// type.
PlaySession::~PlaySession() = default;

}  // namespace crown::app

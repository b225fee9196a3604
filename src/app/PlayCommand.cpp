// crownrun play: the game in a window, or the headless race where no display exists.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/Commands.h"
#include "app/PlayOptions.h"
#include "app/SimOptions.h"
#include "game/autopilot/Autopilot.h"

#ifdef CROWN_HAS_RENDER
#include "app/GameSession.h"
#include "app/PlayAnnouncer.h"
#include "game/sound/SoundBank.h"
#include "render/HudLayout.h"
#include "render/PlayLoop.h"
#include "render/SdlSoundPlayer.h"
#endif

namespace crown::app {

namespace {

bool haveDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// The race of `sim`, played by the autopilot from the same starting point; always
// on fresh progress, so that a demonstration never writes the player's own.
int runHeadless(const PlayOptions& o) {
    SimOptions race;
    race.level = o.level;
    race.seed = o.seed;
    race.adsFill = o.adsFill;
    race.fresh = true;
    race.autopilot = game::Autopilot::Skill::Strong;
    race.autoContinue = true;
    race.untilRest = true;
    return runSim(race);
}

#ifdef CROWN_HAS_RENDER
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

constexpr int kNoWindow = -1;
constexpr int kSoundRate = 44100;

// The exit code of the game in a window, or kNoWindow when none could be opened.
int runWindow(const PlayOptions& o) {
    render::PlaySettings settings;
    settings.window.width = o.width;
    settings.window.height = o.height;
    settings.window.fullscreen = o.fullscreen;
    settings.quitAt = o.quitAt;
    settings.fixedDt = o.fixedDt;
    for (auto& s : o.screenshots) settings.screenshots.push_back({s.at, s.path});
    if (o.inputScript == "-") {
        settings.scriptFromStdin = true;
    } else if (!o.inputScript.empty()) {
        std::string text, error;
        if (!readFile(o.inputScript, text)) {
            std::fprintf(stderr, "crownrun play: cannot read %s\n", o.inputScript.c_str());
            return 2;
        }
        if (!render::parseInputScript(text, settings.script, error)) {
            std::fprintf(stderr, "crownrun play: %s: %s\n", o.inputScript.c_str(), error.c_str());
            return 2;
        }
    }

    SessionSettings session;
    session.seed = o.seed;
    session.prefs = o.fresh ? SessionSettings::Prefs::Fresh : SessionSettings::Prefs::UserFile;
    session.openUrls = true;
    if (o.adsFill) session.ads.fillRate = *o.adsFill;
    // The SDK sizes its banner for the screen's height in dp (see HudLayout).
    session.ads.screenHeightDp =
        float(o.height) / render::uiScale({float(o.width), float(o.height)}, 0.0f);
    // Made before the session and so gone after it: the session's race sounds use it.
    std::unique_ptr<render::SdlSoundPlayer> speaker;
    GameSession game(session);
    if (o.sound) {
        speaker = render::SdlSoundPlayer::open(game::raceSoundClips(kSoundRate), game.log());
        if (speaker) game.useSound(*speaker);
    }
    game.restoreMute();
    if (auto& problem = game.buildListError()) {
        std::fprintf(stderr, "crownrun play: %s\n", problem->text().c_str());
        return 3;
    }
    engine::Runtime& runtime = game.runtime();
    const int first = o.level;
    if (first >= game.assets().sceneCount()) {
        std::fprintf(stderr, "crownrun play: no scene with build index %d (the build has %d)\n",
                     first, game.assets().sceneCount());
        return 2;
    }
    runtime.loadScene(first);

    render::PlayLoop loop(runtime, std::move(settings));
    loop.setSound(&game.sound(), [&game](bool muted) { game.setMuted(muted); });
    // The bot's finger stands in for the mouse's; keys and clicks on buttons still work.
    std::optional<game::Autopilot> pilot;
    if (o.autopilot) {
        pilot.emplace(runtime, *o.autopilot, &loop.windowInput());
        loop.setInputBackend(&*pilot);
    }
    std::string error;
    if (!loop.open(error)) {
        std::fprintf(stderr, "crownrun play: %s; running the headless race instead.\n",
                     error.c_str());
        return kNoWindow;
    }
    PlayAnnouncer announcer(runtime, loop);
    return loop.run();
}
#endif

}  // namespace

int runPlay(int argc, char** argv) {
    auto parsed = parsePlayOptions(argc, argv);
    if (auto* message = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "crownrun play: %s\n%s", message->c_str(), playHelp().c_str());
        return 2;
    }
    const PlayOptions& options = std::get<PlayOptions>(parsed);
    if (options.help) {
        std::fputs(playHelp().c_str(), stdout);
        return 0;
    }
    if (!haveDisplay()) {
        std::puts(
            "crownrun play: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
            "running the headless race instead.");
        std::fflush(stdout);
        return runHeadless(options);
    }
#ifdef CROWN_HAS_RENDER
    int code = runWindow(options);
    return code == kNoWindow ? runHeadless(options) : code;
#else
    std::puts("crownrun play: this build has no window front end; running the headless race.");
    return runHeadless(options);
#endif
}

}  // namespace crown::app

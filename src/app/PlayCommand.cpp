// crownrun play: the game in a window, or the headless race where no display exists.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "app/Commands.h"
#include "app/PlayOptions.h"
#include "app/SimOptions.h"
#include "game/autopilot/Autopilot.h"

#ifdef CROWN_HAS_RENDER
#include "app/PlaySession.h"
#include "engine/services/SystemUrlOpener.h"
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
    static_cast<GameOptions&>(race) = o;
    race.fresh = true;
    race.autopilot = game::Autopilot::Skill::Strong;
    race.autoContinue = true;
    race.untilRest = true;
    return runSim(race);
}

#ifdef CROWN_HAS_RENDER
constexpr int kNoWindow = -1;
constexpr double kFallbackFrame = 1.0 / 60.0;  // pacing when the display gives no vsync

// The desktop paces the frames itself: one per display refresh where the
// display waits for it (vsync), else about 60 a second; at a fixed frame time
// (captures and tests) as fast as they can come.
int pace(PlaySession& session) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (true) {
        auto now = Clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        if (!session.step(elapsed)) break;
        if (!session.loop().vsync() && !session.fixedFrameTime()) {
            double spent = std::chrono::duration<double>(Clock::now() - now).count();
            if (spent < kFallbackFrame)
                std::this_thread::sleep_for(std::chrono::duration<double>(kFallbackFrame - spent));
        }
    }
    return session.exitCode();
}

// The exit code of the game in a window, or kNoWindow when none could be opened.
int runWindow(const PlayOptions& o) {
    PlayPlatform desktop;
    desktop.prefs = SessionSettings::Prefs::UserFile;
    desktop.makeUrlOpener = [](engine::Log& log) {
        return std::make_unique<engine::SystemUrlOpener>(log);
    };
    auto opened = PlaySession::open(o, desktop);
    if (auto* problem = std::get_if<PlayProblem>(&opened)) {
        if (!problem->noWindow) {
            std::fprintf(stderr, "crownrun play: %s\n", problem->message.c_str());
            return problem->exitCode;
        }
        std::fprintf(stderr, "crownrun play: %s; running the headless race instead.\n",
                     problem->message.c_str());
        return kNoWindow;
    }
    return pace(*std::get<std::unique_ptr<PlaySession>>(opened));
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

// crownrun sim: runs the game headless at a fixed frame time; see docs/sim.md.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/AutoContinue.h"
#include "app/ButtonClick.h"
#include "app/Commands.h"
#include "app/FieldSampler.h"
#include "app/GameSession.h"
#include "app/LevelReport.h"
#include "app/SimOptions.h"
#include "app/SimTrace.h"
#include "engine/core/AppLoop.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "game/autopilot/Autopilot.h"

namespace crown::app {

namespace {

constexpr int kBadArguments = 2;
constexpr int kSceneFailed = 3;
constexpr double kAdAutoCloseSeconds = 1.0;

int badArguments(const std::string& message) {
    std::fprintf(stderr, "crownrun sim: %s\nRun 'crownrun sim --help' for the options.\n",
                 message.c_str());
    return kBadArguments;
}

SessionSettings sessionSettings(const SimOptions& options) {
    SessionSettings s;
    s.assetDir = options.assets;
    s.seed = options.seed;
    if (options.fresh) {
        s.prefs = SessionSettings::Prefs::Fresh;
    } else if (options.prefs) {
        s.prefs = SessionSettings::Prefs::File;
        s.prefsFile = *options.prefs;
    }
    // Ads load and close on game time, so a run's notifications land in the
    // same frames every time; nobody is there to close a shown ad but the clock.
    s.ads.manualClock = true;
    s.ads.autoCloseSeconds = kAdAutoCloseSeconds;
    if (options.seed) s.ads.seed = *options.seed;
    if (options.adsFill) s.ads.fillRate = *options.adsFill;
    if (options.adsLatency) s.ads.latencySeconds = *options.adsLatency;
    s.ads.offline = options.adsOffline;
    return s;
}

}  // namespace

int runSim(int argc, char** argv) {
    auto parsed = parseSimOptions(argc, argv);
    if (auto* message = std::get_if<std::string>(&parsed)) return badArguments(*message);
    SimOptions options = std::get<SimOptions>(std::move(parsed));
    if (options.help) {
        std::fputs(simHelp().c_str(), stdout);
        return 0;
    }
    for (const auto& request : options.samples)
        if (auto problem = checkSample(request); !problem.empty())
            return badArguments("--sample " + request.text + ": " + problem);

    std::optional<engine::ScriptedInput> input;
    std::vector<ClickRequest> clicks = options.clicks;
    if (options.input) {
        auto timeline = engine::ScriptedInput::fromFile(*options.input);
        if (!timeline) return badArguments("--input " + timeline.error().text());
        input = std::move(*timeline);
        for (auto& click : input->clicks()) clicks.push_back({click.path, click.t});
    }
    std::stable_sort(clicks.begin(), clicks.end(),
                     [](const ClickRequest& a, const ClickRequest& b) { return a.at < b.at; });

    GameSession session(sessionSettings(options));
    if (auto& error = session.buildListError(); error && !options.scene) {
        std::fprintf(stderr, "crownrun sim: %s\n", error->text().c_str());
        return kSceneFailed;
    }
    int first = options.level;
    if (options.scene) {
        session.assets().replaceScene(1, *options.scene);
        first = 1;
    }
    if (first >= session.assets().sceneCount())
        return badArguments("no scene with build index " + std::to_string(first) +
                            " (the build has " + std::to_string(session.assets().sceneCount()) +
                            ")");
    std::optional<game::Autopilot> pilot;
    if (options.autopilot != SimOptions::Autopilot::Off) {
        pilot.emplace(session.runtime(),
                      options.autopilot == SimOptions::Autopilot::Weak
                          ? game::Autopilot::Skill::Weak
                          : game::Autopilot::Skill::Strong,
                      input ? &*input : nullptr);
        session.input().setBackend(&*pilot);
    } else if (input) {
        session.input().setBackend(&*input);
    }

    std::ofstream file;
    std::ostream* out = nullptr;
    if (options.trace) {
        if (*options.trace == "-") {
            out = &std::cout;
        } else {
            file.open(*options.trace, std::ios::binary | std::ios::trunc);
            if (!file) return badArguments("--trace " + *options.trace + ": cannot write the file");
            out = &file;
        }
    }

    engine::Runtime& runtime = session.runtime();
    engine::AppLoop loop(runtime);
    int exitCode = 0;
    {
        SimTrace trace(runtime, loop, session.assets(), session.preferences(), out);
        // From here the trace has every line. The preference file is read on
        // first use, in a frame, so its warnings are among them.
        if (out) session.log().setStderr(false);
        // Progress lines go to standard output unless the trace does.
        const bool progressLines =
            options.autoContinue && !(options.trace && *options.trace == "-");
        LevelReport levels(runtime, session.assets(), session.preferences(),
                           progressLines ? stdout : nullptr);
        AutoContinue panels(runtime);
        runtime.loadScene(first);
        size_t nextClick = 0;
        const long long frames = options.frameCount();
        std::string reason = options.frames ? "frames" : "seconds";
        for (long long f = 1; f <= frames; ++f) {
            // While a fullscreen ad is up the game holds and only the ad's clock moves.
            trace.turnStarts();
            if (!loop.turn(options.dt)) continue;
            if (auto& error = session.assets().lastLoadError()) {
                std::fprintf(stderr, "crownrun sim: %s\n", error->text().c_str());
                reason = "scene failed to load";
                exitCode = kSceneFailed;
                break;
            }
            // Clicks land between frames, once game time has reached them.
            for (;
                 nextClick < clicks.size() && clicks[nextClick].at <= runtime.time().time() + 1e-6;
                 ++nextClick)
                if (auto problem = clickButton(runtime, clicks[nextClick].path); !problem.empty())
                    runtime.log().warning("cannot click: " + problem);
            if (f % options.sampleEvery == 0) trace.sample(options.samples);
            if (options.autoContinue || options.untilRest)
                panels.afterFrame(!options.untilRest && options.autoContinue);
            if (options.untilRest && panels.resting()) {
                reason = "rest";
                break;
            }
        }
        levels.finish();
        trace.end(reason);
        if (!options.trace) {
            std::fputs(trace.summary().c_str(), stdout);
            std::fputs(levels.summary().c_str(), stdout);
        }
    }
    session.input().setBackend(nullptr);
    return exitCode;
}

}  // namespace crown::app

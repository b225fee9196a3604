// crownrun sim: runs the game headless at a fixed frame time; see docs/sim.md.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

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

constexpr int kRanAsAsked = 0;
constexpr int kBadArguments = 2;
constexpr int kSceneFailed = 3;
constexpr int kTraceLost = 4;
constexpr double kAdAutoCloseSeconds = 1.0;
// A click is due once game time has reached it, give or take the clock's rounding.
constexpr double kClickTolerance = 1e-6;

int badArguments(const std::string& message) {
    std::fprintf(stderr, "crownrun sim: %s\nRun 'crownrun sim --help' for the options.\n",
                 message.c_str());
    return kBadArguments;
}

int sceneFailed(const engine::AssetError& error) {
    std::fprintf(stderr, "crownrun sim: %s\n", error.text().c_str());
    return kSceneFailed;
}

// What is wrong with the first --sample that can never be read, or empty.
std::string checkSamples(const std::vector<SampleRequest>& samples) {
    for (const auto& request : samples)
        if (auto problem = checkSample(request); !problem.empty())
            return "--sample " + request.text + ": " + problem;
    return {};
}

// The --input timeline, or nothing with what is wrong with it in `problem`.
// The clicks of --click and of the timeline, in the order they fall due.
std::vector<ClickRequest> clickSchedule(const SimOptions& options,
                                        const std::optional<engine::ScriptedInput>& timeline) {
    std::vector<ClickRequest> clicks = options.clicks;
    if (timeline)
        for (auto& click : timeline->clicks()) clicks.push_back({click.path, click.t});
    std::stable_sort(clicks.begin(), clicks.end(),
                     [](const ClickRequest& a, const ClickRequest& b) { return a.at < b.at; });
    return clicks;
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

// The build index to load first: --scene replaces index 1 and starts there.
int firstScene(GameSession& session, const SimOptions& options) {
    if (!options.scene) return options.level;
    session.assets().replaceScene(1, *options.scene);
    return 1;
}

// What the game's input reads: the bot, whose finger stands in for the
// timeline's touches (its keys and buttons still count), else the timeline.
engine::InputBackend* inputBackend(std::optional<game::Autopilot>& pilot,
                                   std::optional<engine::ScriptedInput>& timeline) {
    if (pilot) return &*pilot;
    if (timeline) return &*timeline;
    return nullptr;
}

// Where the trace goes: nowhere, a file, or standard output.
struct TraceOutput {
    std::ofstream file;
    std::ostream* stream = nullptr;
};

// False when the file cannot be written.
bool openTrace(const std::optional<std::string>& target, TraceOutput& out) {
    if (!target) return true;
    if (*target == "-") {
        out.stream = &std::cout;
        return true;
    }
    out.file.open(*target, std::ios::binary | std::ios::trunc);
    out.stream = &out.file;
    return bool(out.file);
}

// The frames of one run and what watches them, from the first scene to the
// end that the options ask for.
class SimRun {
public:
    SimRun(GameSession& session, const SimOptions& options, std::vector<ClickRequest> clicks,
           std::ostream* trace)
        : session_(session),
          runtime_(session.runtime()),
          options_(options),
          clicks_(std::move(clicks)),
          loop_(runtime_),
          trace_(runtime_, loop_, session.assets(), session.preferences(), trace),
          levels_(runtime_, session.assets(), session.preferences(),
                  printsProgress(options) ? stdout : nullptr),
          panels_(runtime_) {
        // From here the trace has every line. The preference file is read on
        // first use, in a frame, so its warnings are among them.
        if (trace) session.log().setStderr(false);
    }

    // Plays from build index `first`; the exit code.
    int play(int first) {
        runtime_.loadScene(first);
        End end = playFrames();
        levels_.finish();
        trace_.end(end.reason);
        if (!trace_.lost().empty() && end.exitCode == kRanAsAsked) end = traceLost();
        if (!options_.trace) {
            std::fputs(trace_.summary().c_str(), stdout);
            std::fputs(levels_.summary().c_str(), stdout);
        }
        return end.exitCode;
    }

private:
    struct End {
        std::string reason;  // as the trace's last record gives it
        int exitCode = kRanAsAsked;
    };

    // A line per level as it ends goes to standard output, unless the trace does.
    static bool printsProgress(const SimOptions& options) {
        return options.autoContinue && !(options.trace && *options.trace == "-");
    }

    End playFrames() {
        const long long frames = options_.frameCount();
        for (long long f = 1; f <= frames; ++f) {
            trace_.turnStarts();
            // While a fullscreen ad is up the game holds and only the ad's clock moves.
            if (!loop_.turn(options_.dt)) continue;
            if (auto& error = session_.assets().lastLoadError())
                return {"scene failed to load", sceneFailed(*error)};
            if (!trace_.lost().empty()) return traceLost();
            pressDueClicks();
            if (f % options_.sampleEvery == 0) trace_.sample(options_.samples);
            if (options_.autoContinue || options_.untilRest)
                panels_.afterFrame(!options_.untilRest && options_.autoContinue);
            if (options_.untilRest && panels_.resting()) return {"rest"};
        }
        return {options_.frames ? "frames" : "seconds"};
    }

    // A trace that cannot be written ends the run: a trace cut short would
    // read as a run that stopped early.
    End traceLost() const {
        std::fprintf(stderr, "crownrun sim: cannot write the trace to %s: %s\n",
                     options_.trace->c_str(), trace_.lost().c_str());
        return {"trace lost", kTraceLost};
    }

    // Clicks land between frames, once game time has reached them.
    void pressDueClicks() {
        const double now = runtime_.time().time() + kClickTolerance;
        for (; nextClick_ < clicks_.size() && clicks_[nextClick_].at <= now; ++nextClick_)
            if (auto problem = clickButton(runtime_, clicks_[nextClick_].path); !problem.empty())
                runtime_.log().warning("cannot click: " + problem);
    }

    GameSession& session_;
    engine::Runtime& runtime_;
    const SimOptions& options_;
    const std::vector<ClickRequest> clicks_;
    size_t nextClick_ = 0;
    engine::AppLoop loop_;
    SimTrace trace_;
    LevelReport levels_;
    AutoContinue panels_;
};

}  // namespace

int runSim(int argc, char** argv) {
    auto parsed = parseSimOptions(argc, argv);
    if (auto* message = std::get_if<std::string>(&parsed)) return badArguments(*message);
    const SimOptions& options = std::get<SimOptions>(parsed);
    if (options.help) {
        std::fputs(simHelp().c_str(), stdout);
        return kRanAsAsked;
    }
    return runSim(options);
}

int runSim(const SimOptions& options) {
    if (auto problem = checkSamples(options.samples); !problem.empty())
        return badArguments(problem);
    std::optional<engine::ScriptedInput> timeline;
    if (options.input) {
        auto read = engine::ScriptedInput::fromFile(*options.input);
        if (!read) return badArguments("--input " + read.error().text());
        timeline = std::move(*read);
    }

    GameSession session(sessionSettings(options));
    if (auto& error = session.buildListError(); error && !options.scene) return sceneFailed(*error);
    const int first = firstScene(session, options);
    if (first >= session.assets().sceneCount())
        return badArguments("no scene with build index " + std::to_string(first) +
                            " (the build has " + std::to_string(session.assets().sceneCount()) +
                            ")");
    std::optional<game::Autopilot> pilot;
    if (options.autopilot)
        pilot.emplace(session.runtime(), *options.autopilot, timeline ? &*timeline : nullptr);
    session.input().setBackend(inputBackend(pilot, timeline));
    TraceOutput trace;
    if (!openTrace(options.trace, trace))
        return badArguments("--trace " + *options.trace + ": cannot write the file");

    const int exitCode =
        SimRun(session, options, clickSchedule(options, timeline), trace.stream).play(first);
    session.input().setBackend(nullptr);
    return exitCode;
}

}  // namespace crown::app

// crownrun sim: runs the game headless at a fixed frame time; see docs/sim.md.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/ButtonClick.h"
#include "app/Commands.h"
#include "app/FieldSampler.h"
#include "app/GameSession.h"
#include "app/SimOptions.h"
#include "app/SimTrace.h"
#include "engine/assets/JsonFile.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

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
    return s;
}

// What the run plays besides the game itself: the input timeline and the clicks.
struct Script {
    std::optional<engine::ScriptedInput> input;
    std::vector<ClickRequest> clicks;  // from --click and the timeline, in time order
};

// Returns what is wrong with the --input file, or empty.
std::string readScript(const SimOptions& options, Script& script) {
    script.clicks = options.clicks;
    if (options.input) {
        engine::AssetError error;
        auto document = engine::readJsonFile(*options.input, options.input->string(), error);
        if (!document) return "--input " + error.text();
        std::string problem;
        script.input = engine::ScriptedInput::fromJson(*document, problem);
        if (!script.input) return "--input " + options.input->string() + ": " + problem;
        for (auto& click : script.input->clicks()) script.clicks.push_back({click.path, click.t});
    }
    std::stable_sort(script.clicks.begin(), script.clicks.end(),
                     [](const ClickRequest& a, const ClickRequest& b) { return a.at < b.at; });
    return {};
}

struct Outcome {
    std::string reason;
    int exitCode = 0;
};

// Runs the frames; between them presses the clicks that are due and samples.
Outcome play(GameSession& session, SimTrace& trace, const SimOptions& options,
             const Script& script) {
    engine::Runtime& runtime = session.runtime();
    size_t nextClick = 0;
    const long long frames = options.frameCount();
    for (long long f = 1; f <= frames; ++f) {
        runtime.frame(options.dt);
        session.ads().advance(options.dt);
        if (auto& error = session.assets().lastLoadError()) {
            std::fprintf(stderr, "crownrun sim: %s\n", error->text().c_str());
            return {"scene failed to load", kSceneFailed};
        }
        const double now = runtime.time().time() + 1e-6;
        for (; nextClick < script.clicks.size() && script.clicks[nextClick].at <= now; ++nextClick)
            if (auto problem = clickButton(runtime, script.clicks[nextClick].path);
                !problem.empty())
                runtime.log().warning("cannot click: " + problem);
        if (f % options.sampleEvery == 0) trace.sample(options.samples);
    }
    return {options.frames ? "frames" : "seconds", 0};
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
    Script script;
    if (auto problem = readScript(options, script); !problem.empty()) return badArguments(problem);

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

    std::ofstream file;
    std::ostream* out = nullptr;
    if (options.trace && *options.trace == "-") {
        out = &std::cout;
    } else if (options.trace) {
        file.open(*options.trace, std::ios::binary | std::ios::trunc);
        if (!file) return badArguments("--trace " + *options.trace + ": cannot write the file");
        out = &file;
    }

    if (script.input) session.input().setBackend(&*script.input);
    Outcome outcome;
    {
        SimTrace trace(session.runtime(), session.assets(), session.preferences(), out);
        // From here the trace has every line; what came before (a preference
        // file set aside, say) went to stderr.
        if (out) session.log().setStderr(false);
        session.runtime().loadScene(first);
        outcome = play(session, trace, options, script);
        trace.end(outcome.reason);
        if (!out) std::fputs(trace.summary().c_str(), stdout);
    }
    session.input().setBackend(nullptr);
    return outcome.exitCode;
}

}  // namespace crown::app

// What a player feels of the real game: the cost of a frame of each level with
// its four runners, their puppets and every obstacle, and the time a level
// takes to load.
#include <benchmark/benchmark.h>

#include "app/GameSession.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "game/autopilot/Autopilot.h"
#include "support/QuietSession.h"

namespace crown::bench {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

app::SessionSettings raceSession() {
    app::SessionSettings settings = test::quietSession(1);
    settings.ads.manualClock = true;
    return settings;
}

// Frames of a level under way: the autopilot runs the player's runner and the
// computer runners race; once the level is decided it is loaded again, so the
// frames measured are race frames.
void levelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    app::GameSession session(raceSession());
    engine::Runtime& runtime = session.runtime();
    game::Autopilot pilot(runtime, game::Autopilot::Skill::Strong);
    session.input().setBackend(&pilot);
    auto restart = [&] {
        runtime.loadScene(level);
        // Past the countdown, so the runners are moving.
        for (int i = 0; i < 4 * 60; ++i) runtime.frame(kFrame);
    };
    restart();
    engine::SceneObject* finish = runtime.find("Course/Finish");
    for (auto _ : state) {
        runtime.frame(kFrame);
        session.ads().advance(kFrame);
        if (!finish || !finish->activeSelf()) {
            state.PauseTiming();
            restart();
            finish = runtime.find("Course/Finish");
            state.ResumeTiming();
        }
    }
    session.input().setBackend(nullptr);
    state.counters["objects"] = static_cast<double>(runtime.objects().size());
}

// Loading a level: the old scene goes, the new one is read, checked, created
// and woken (the frame that completes the load runs with no time passing).
void levelLoad(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    app::GameSession session(raceSession());
    engine::Runtime& runtime = session.runtime();
    for (auto _ : state) {
        runtime.loadScene(level);
        runtime.frame(0.0f);
    }
}

}  // namespace

BENCHMARK(levelFrame)->DenseRange(1, 11)->Unit(benchmark::kMillisecond);
BENCHMARK(levelLoad)->DenseRange(1, 11)->Unit(benchmark::kMillisecond);

}  // namespace crown::bench

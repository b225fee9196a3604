// The constraint solver's iterations against what the puppets look like: 20 s
// of level 6's race (its four puppeted runners, the autopilot on the player)
// at a given number of iterations, timed frame by frame, with counters for
// how far the puppets stray from their poses and how far their joints come
// apart. The table in docs/performance.md picks the game's setting from it.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/GameSession.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/puppet/BalanceBehaviour.h"
#include "engine/puppet/PuppetController.h"
#include "game/autopilot/Autopilot.h"
#include "support/QuietSession.h"

namespace crown::bench {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRaceFrames = 20 * 60;

// Of balanced, fully pinned puppets: each part's distance from where the
// pose puts it. Of every joint: the gap between its two frames.
struct Fidelity {
    double pinError = 0.0, worstPin = 0.0;
    double jointGap = 0.0, worstJoint = 0.0;
    long pinSamples = 0, jointSamples = 0;
    long thrownFrames = 0;  // frames with some puppet off balance
};

void sample(engine::Runtime& runtime, engine::PhysicsWorld& physics, Fidelity& f) {
    bool thrown = false;
    for (engine::SceneObject* o : runtime.objects()) {
        auto* balance = o->get<engine::BalanceBehaviour>();
        if (balance && !balance->balanced()) thrown = true;
        auto* puppet = o->get<engine::PuppetController>();
        if (!puppet || puppet->pinWeight() < 1.0f || !balance || !balance->balanced()) continue;
        for (const auto& m : puppet->muscles()) {
            engine::SceneObject* part = m.object.get();
            if (!part) continue;
            const double error = glm::distance(part->transform().position(),
                                               puppet->targetPlacement(m.bone).position);
            f.pinError += error;
            f.worstPin = std::max(f.worstPin, error);
            ++f.pinSamples;
        }
    }
    f.thrownFrames += thrown;
    for (const double gap : physics.jointGaps()) {
        f.jointGap += gap;
        f.worstJoint = std::max(f.worstJoint, gap);
        ++f.jointSamples;
    }
}

void solverIterations(benchmark::State& state) {
    app::SessionSettings settings = test::quietSession(1);
    settings.ads.manualClock = true;
    app::GameSession session(settings);
    engine::Runtime& runtime = session.runtime();
    engine::PhysicsWorld& physics = *runtime.system<engine::PhysicsWorld>();
    physics.setSolverIterations(static_cast<int>(state.range(0)));
    game::Autopilot pilot(runtime, game::Autopilot::Skill::Strong);
    session.input().setBackend(&pilot);
    Fidelity f;
    for (auto _ : state) {
        state.PauseTiming();
        runtime.loadScene(6);
        for (int i = 0; i < 4 * 60; ++i) runtime.frame(kFrame);
        state.ResumeTiming();
        for (int i = 0; i < kRaceFrames; ++i) {
            runtime.frame(kFrame);
            session.ads().advance(kFrame);
            state.PauseTiming();
            sample(runtime, physics, f);
            state.ResumeTiming();
        }
    }
    session.input().setBackend(nullptr);
    state.counters["perFrame"] = benchmark::Counter(
        kRaceFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pinErrorMean"] = f.pinSamples ? f.pinError / f.pinSamples : 0.0;
    state.counters["pinErrorMax"] = f.worstPin;
    state.counters["jointGapMean"] = f.jointSamples ? f.jointGap / f.jointSamples : 0.0;
    state.counters["jointGapMax"] = f.worstJoint;
    state.counters["thrownFrames"] = static_cast<double>(f.thrownFrames) / state.iterations();
}

}  // namespace

BENCHMARK(solverIterations)
    ->ArgName("iterations")
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(8)
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace crown::bench

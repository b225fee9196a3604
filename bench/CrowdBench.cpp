// Level 6 with a crowd: N runners, each with its puppet, made as the level
// makes its own (instances of the Runner and Puppet prefabs with the computer
// runner's motor settings and path), packed behind the start line. One
// iteration is one frame (dt 1/60) of the race after the countdown; every run
// times the same first seconds of the race, so runs and sizes compare.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameSession.h"
#include "app/TemporaryDirectory.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/json/JsonFile.h"
#include "engine/puppet/PuppetController.h"
#include "game/autopilot/Autopilot.h"
#include "support/QuietSession.h"

namespace crown::bench {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCountdownFrames = 4 * 60;
constexpr int kTimedFrames = 300;  // 5 s of the race
constexpr int kLevel = 6;
constexpr const char* kLevelFile = "levels/level06.json";

const engine::Json* named(const engine::Json& objects, const std::string& name) {
    for (const engine::Json& o : objects)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// Level 6 with runners added to its four until there are `runners`: copies
// of its first computer runner and that runner's puppet, 16 abreast 0.45 m
// apart in rows 0.45 m apart behind the start (runners pass through each
// other, as do puppets), `behind` metres further back, each in the standings
// with its crown.
engine::Json crowdLevel(engine::Json level, int runners, double behind) {
    engine::Json& objects = level["objects"];
    const engine::Json runner = *named(objects, "Runner1");
    const engine::Json puppet = *named(objects, "Runner1Puppet");
    engine::Json* standings = nullptr;
    for (engine::Json& o : objects)
        if (o.value("name", "") == "Standings") standings = &o["components"][0];
    for (int i = 4; i < runners; ++i) {
        const int k = i - 4;
        const std::string name = "Crowd" + std::to_string(k);
        const engine::Json at = {-3.375 + 0.45 * (k % 16), 0.0, 1.5 - 0.45 * (k / 16) - behind};
        engine::Json r = runner, p = puppet;
        r["name"] = name;
        r["transform"]["position"] = at;
        p["name"] = name + "Puppet";
        p["transform"]["position"] = at;
        p["components"][0]["target"] = name;
        objects.push_back(std::move(r));
        objects.push_back(std::move(p));
        (*standings)["runners"].push_back(name);
        (*standings)["crowns"].push_back(name + "/Crown");
    }
    return level;
}

// One timed frame; not inlined, so that callgrind can count it alone
// (--collect-atstart=no --toggle-collect='*raceFrame*').
[[gnu::noinline]] void raceFrame(app::GameSession& session) {
    session.runtime().frame(kFrame);
    session.ads().advance(kFrame);
}

void runCrowd(benchmark::State& state, double behind) {
    const int runners = static_cast<int>(state.range(0));
    auto assets = app::TemporaryDirectory::create();
    if (!assets) {
        state.SkipWithError("no temporary directory for the crowd's assets");
        return;
    }
    const std::filesystem::path dir = assets->path() / "assets";
    std::filesystem::copy(CROWN_ASSET_DIR, dir, std::filesystem::copy_options::recursive);
    auto level = engine::readJsonFile(dir / kLevelFile, kLevelFile);
    if (!level || !named((*level)["objects"], "Runner1")) {
        state.SkipWithError("level 6 has no Runner1 to copy");
        return;
    }
    std::ofstream out(dir / kLevelFile);
    out << crowdLevel(*level, runners, behind).dump();
    if (!out.flush()) {
        state.SkipWithError("the crowd's level could not be written");
        return;
    }

    app::SessionSettings settings = test::quietSession(1);
    settings.ads.manualClock = true;
    settings.assetDir = dir;
    app::GameSession session(settings);
    engine::Runtime& runtime = session.runtime();
    game::Autopilot pilot(runtime, game::Autopilot::Skill::Strong);
    session.input().setBackend(&pilot);
    runtime.loadScene(kLevel);
    for (int i = 0; i < kCountdownFrames; ++i) runtime.frame(kFrame);
    for (auto _ : state) raceFrame(session);
    session.input().setBackend(nullptr);

    // How far the crowd got: a crowd that fell or stood still is not a race.
    double ahead = 0.0;
    int counted = 0;
    for (int k = 0; k + 4 < runners; ++k)
        if (engine::SceneObject* r = runtime.find("Crowd" + std::to_string(k))) {
            ahead += r->transform().position().z;
            ++counted;
        }
    // How many puppets no camera saw at the end, asleep on their runner's pose.
    int asleep = 0;
    for (const engine::PuppetController* puppet : runtime.componentsOf<engine::PuppetController>())
        asleep += puppet->asleep();
    state.counters["asleep"] = asleep;
    state.counters["runners"] = runners;
    state.counters["crowdMeanZ"] = counted ? ahead / counted : 0.0;
    state.counters["perRunner"] = benchmark::Counter(
        runners, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void crowdFrame(benchmark::State& state) {
    runCrowd(state, 0.0);
}

// The same crowd 25 m further back, behind the camera that follows the
// player: most puppets are out of view, as in a long race's pack behind.
void crowdFrameBehind(benchmark::State& state) {
    runCrowd(state, 25.0);
}

}  // namespace

BENCHMARK(crowdFrameBehind)
    ->Name("crowdFrameBehind")
    ->Arg(256)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(crowdFrame)
    ->Name("crowdFrame")
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace crown::bench

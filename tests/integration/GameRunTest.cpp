// The whole game, played by the simulator from the real assets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "support/CommandLine.h"
#include "support/QuietSession.h"
#include "support/TempAssets.h"

namespace crown::test {
namespace {

using Json = nlohmann::json;

std::vector<Json> readTrace(const std::filesystem::path& file) {
    std::vector<Json> records;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) records.push_back(Json::parse(line));
    return records;
}

std::vector<Json> ofType(const std::vector<Json>& trace, std::string_view type) {
    std::vector<Json> found;
    for (auto& r : trace)
        if (r["type"] == type) found.push_back(r);
    return found;
}

int logged(const std::vector<Json>& trace, std::string_view text) {
    int n = 0;
    for (auto& r : ofType(trace, "log"))
        if (r["text"] == text) ++n;
    return n;
}

class GameRun : public ::testing::Test {
protected:
    std::filesystem::path prefs() const { return scratch.dir() / "prefs.json"; }
    std::filesystem::path trace(const char* name) const { return scratch.dir() / name; }
    TempAssets scratch;
};

// One run of the whole game, checked from its trace: the start scene routes to
// level 1, the autopilot wins every level in order, the progress climbs to 10
// and stays there after the last level, and the ads follow the game's rules.
TEST_F(GameRun, SLOW_TheAutopilotPlaysTheWholeGameFromEmptyPreferences) {
    ASSERT_EQ(sim({"--prefs", prefs().string(), "--seed", "11", "--autopilot", "--auto-continue",
                   "--until-rest", "--trace", trace("game.jsonl").string()}),
              0);
    const auto records = readTrace(trace("game.jsonl"));

    std::vector<int> scenes;
    for (auto& r : ofType(records, "scene")) scenes.push_back(r["buildIndex"]);
    std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(scenes, expected);

    std::vector<int> progress;
    for (auto& r : ofType(records, "pref")) {
        EXPECT_EQ(r["key"], "levelReached");
        progress.push_back(r["value"]);
    }
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    int restarts = 0, rateUs = 0;
    for (auto& r : ofType(records, "active")) {
        if (r["path"] == "Canvas/PanelRestart" && r["value"] == true) ++restarts;
        if (r["path"] == "Canvas/PanelRateUs" && r["value"] == true) ++rateUs;
    }
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(rateUs, 1);
    EXPECT_EQ(records.back()["type"], "end");
    EXPECT_EQ(records.back()["reason"], "rest");

    // Every scene carries a manager; only the first survives and asks for the banner.
    EXPECT_EQ(logged(records, "AdManager Called"), 12);
    EXPECT_EQ(logged(records, "HandleAdLoaded event received"), 1);
    // Both interstitials at every level start.
    EXPECT_EQ(logged(records, "HandleInterstitialLoaded event received"), 22);

    // The next launch goes straight to the last level.
    ASSERT_EQ(sim({"--prefs", prefs().string(), "--seed", "11", "--frames", "3", "--trace",
                   trace("relaunch.jsonl").string()}),
              0);
    auto relaunch = ofType(readTrace(trace("relaunch.jsonl")), "scene");
    ASSERT_EQ(relaunch.size(), 2u);
    EXPECT_EQ(relaunch[1]["buildIndex"], 11);
}

// The autopilot must win every level on at least nine seeds in ten. The ten
// games run side by side as separate simulator processes.
TEST_F(GameRun, SLOW_TheAutopilotWinsEveryLevelOnNineSeedsInTen) {
    std::vector<std::FILE*> games;
    for (int seed = 1; seed <= 10; ++seed) {
        const std::string command =
            std::string(CROWNRUN_EXE) + " sim --fresh --seed " + std::to_string(seed) +
            " --autopilot --auto-continue --until-rest --trace " +
            trace(("seed" + std::to_string(seed) + ".jsonl").c_str()).string() + " >/dev/null 2>&1";
        games.push_back(popen(command.c_str(), "r"));
        ASSERT_NE(games.back(), nullptr);
    }
    for (std::FILE* game : games) EXPECT_EQ(pclose(game), 0);

    int clean = 0;
    std::string lost;
    for (int seed = 1; seed <= 10; ++seed) {
        const auto records = readTrace(trace(("seed" + std::to_string(seed) + ".jsonl").c_str()));
        ASSERT_FALSE(records.empty());
        int restarts = 0;
        for (auto& r : ofType(records, "active"))
            if (r["path"] == "Canvas/PanelRestart" && r["value"] == true) ++restarts;
        if (restarts == 0 && records.back()["reason"] == "rest") {
            ++clean;
        } else {
            lost += " " + std::to_string(seed);
        }
    }
    EXPECT_GE(clean, 9) << "seeds with a lost level:" << lost;
}

// A computer runner wins against the weak autopilot: the restart panel shows,
// nothing is stored, and restart reloads the level with a fresh countdown.
TEST_F(GameRun, SLOW_AComputerWinShowsRestartAndTheRestartReplaysTheLevel) {
    ASSERT_EQ(sim({"--fresh", "--seed", "5", "--level", "1", "--seconds", "24", "--autopilot=weak",
                   "--auto-continue", "--trace", trace("lost.jsonl").string()}),
              0);
    const auto records = readTrace(trace("lost.jsonl"));
    EXPECT_TRUE(ofType(records, "pref").empty());

    double restartShown = -1.0;
    for (auto& r : ofType(records, "active"))
        if (r["path"] == "Canvas/PanelRestart" && r["value"] == true && restartShown < 0)
            restartShown = r["t"];
    ASSERT_GT(restartShown, 0.0);

    auto scenes = ofType(records, "scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["buildIndex"], 1);
    const double reloadedAt = scenes[1]["t"];
    EXPECT_GT(reloadedAt, restartShown);
    bool countdownAgain = false;
    for (auto& r : ofType(records, "text"))
        if (r["path"] == "Canvas/StartText" && r["text"] == "2" && double(r["t"]) > reloadedAt)
            countdownAgain = true;
    EXPECT_TRUE(countdownAgain);
}

TEST_F(GameRun, SLOW_TheSameSeedPlaysTheSameGame) {
    for (const char* name : {"a.jsonl", "b.jsonl"})
        ASSERT_EQ(sim({"--fresh", "--seed", "3", "--level", "2", "--seconds", "12", "--autopilot",
                       "--trace", trace(name).string()}),
                  0);
    std::ifstream a(trace("a.jsonl")), b(trace("b.jsonl"));
    std::string textA((std::istreambuf_iterator<char>(a)), {}),
        textB((std::istreambuf_iterator<char>(b)), {});
    EXPECT_FALSE(textA.empty());
    EXPECT_EQ(textA, textB);
}

// What a level's countdown and runners did, in game seconds from `from`: when
// each countdown text first showed, and when each runner first moved.
struct LevelStart {
    std::map<std::string, double> textAt;
    std::map<std::string, double> movedAt;
};

const char* const kRunners[] = {"Player", "Runner1", "Runner2", "Runner3"};

LevelStart levelStart(const std::vector<Json>& trace, int fromFrame, double from) {
    LevelStart start;
    std::map<std::string, Json> startedAt;
    for (auto& r : ofType(trace, "sample")) {
        if (r["frame"].get<int>() < fromFrame) continue;
        const double t = r["t"].get<double>() - from;
        const auto& values = r["values"];
        if (auto text = values["Canvas/StartText:TextElement.text"]; text.is_string())
            start.textAt.try_emplace(text.get<std::string>(), t);
        for (const char* runner : kRunners) {
            const Json& p = values[std::string(runner) + ":Transform.position"];
            if (p.is_null()) continue;
            const Json& p0 = startedAt.try_emplace(runner, p).first->second;
            if (std::hypot(p[0].get<double>() - p0[0].get<double>(),
                           p[2].get<double>() - p0[2].get<double>()) > 0.05)
                start.movedAt.try_emplace(runner, t);
        }
    }
    return start;
}

// The video interstitial after Continue holds the whole game: no game time
// passes while it is up, and the next level loads on the frame after it
// closes. Its countdown then shows 3, 2, 1, GO at the same game times, and
// its runners start at the same moments, as after a fresh load of that level.
TEST_F(GameRun, TheInterstitialHoldsTheGameAndTheNextLevelStartsAsIfFreshlyLoaded) {
    std::string samples = "Canvas/StartText:TextElement.text";
    for (const char* runner : kRunners)
        samples += std::string(",") + runner + ":Transform.position";
    ASSERT_EQ(sim({"--fresh", "--seed", "4", "--level", "1", "--seconds", "26", "--autopilot",
                   "--auto-continue", "--sample", samples, "--trace", trace("on.jsonl").string()}),
              0);
    ASSERT_EQ(sim({"--fresh", "--seed", "4", "--level", "2", "--seconds", "8", "--autopilot",
                   "--sample", samples, "--trace", trace("fresh.jsonl").string()}),
              0);
    const auto on = readTrace(trace("on.jsonl"));

    Json click, closed, level2;
    for (auto& r : on) {
        if (r["type"] == "click" && click.is_null()) click = r;
        if (r["type"] == "log" && r["text"] == "HandleInterstitialClosed event received")
            closed = r;
        if (r["type"] == "scene" && r["buildIndex"] == 2) level2 = r;
    }
    ASSERT_FALSE(click.is_null() || closed.is_null() || level2.is_null());
    // The ad's second passes on its own clock: 60 frames at 1/60 s with the game's time still.
    EXPECT_EQ(closed["frame"].get<int>() - click["frame"].get<int>(), 60);
    std::string underTheAd;  // records of game frames, or with game time moved on
    for (auto& r : on) {
        const int frame = r["frame"];
        if (frame > click["frame"].get<int>() && frame <= closed["frame"].get<int>() &&
            (r["t"] != click["t"] || r["type"] == "sample"))
            underTheAd += r.dump() + "\n";
    }
    EXPECT_EQ(underTheAd, "") << "no frame of the game runs under the ad";
    EXPECT_EQ(level2["frame"].get<int>(), closed["frame"].get<int>() + 1);

    // Both runs count from the last moment before the level's first frame.
    const LevelStart afterAd = levelStart(on, level2["frame"], closed["t"]);
    const LevelStart fresh = levelStart(readTrace(trace("fresh.jsonl")), 1, 0.0);
    for (const char* text : {"3", "2", "1", "GO"}) {
        ASSERT_TRUE(afterAd.textAt.contains(text) && fresh.textAt.contains(text)) << text;
        EXPECT_NEAR(afterAd.textAt.at(text), fresh.textAt.at(text), 1e-3) << text;
    }
    EXPECT_NEAR(afterAd.textAt.at("GO"), 3.0, 0.02);
    for (const char* runner : kRunners) {
        ASSERT_TRUE(afterAd.movedAt.contains(runner) && fresh.movedAt.contains(runner)) << runner;
        EXPECT_GE(afterAd.movedAt.at(runner), 3.0) << runner << " waited for GO";
        EXPECT_NEAR(afterAd.movedAt.at(runner), fresh.movedAt.at(runner), 0.1) << runner;
        EXPECT_NEAR(afterAd.movedAt.at(runner), afterAd.movedAt.at("Player"), 0.5)
            << runner << " starts with the player";
    }
}

// Falling into a losing zone shows the restart panel a second later.
TEST(GameSession, FallingIntoALosingZoneShowsTheRestartPanelAfterOneSecond) {
    app::SessionSettings settings = quietSession(1);
    settings.ads.manualClock = true;
    app::GameSession session(settings);
    auto& runtime = session.runtime();
    runtime.loadScene(1);
    runtime.frame(1.0f / 60.0f);
    auto* player = runtime.find("Player");
    auto* panel = runtime.find("Canvas/PanelRestart");
    auto* lost = runtime.find("LostZones/LostBelow");
    ASSERT_TRUE(player && panel && lost);
    player->get<engine::RigidBody>()->setPosition(lost->transform().position() +
                                                  engine::Vec3(0, 0.5f, 0));
    double fellAt = -1.0;
    for (int f = 0; f < 180 && !panel->activeSelf(); ++f) {
        runtime.frame(1.0f / 60.0f);
        if (fellAt < 0 && player->transform().position().y < -6.0f) fellAt = runtime.time().time();
    }
    ASSERT_TRUE(panel->activeSelf());
    ASSERT_GT(fellAt, 0.0);
    EXPECT_NEAR(runtime.time().time() - fellAt, 1.0, 0.05);
}

}  // namespace
}  // namespace crown::test

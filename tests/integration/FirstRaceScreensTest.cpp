// What level 1's screens tell a newcomer, checked from the simulator's trace of
// the real assets: the first-time hint, and the results on the end panels.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/CommandLine.h"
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

// The records of a type, and of a path when one is given.
std::vector<Json> find(const std::vector<Json>& trace, std::string_view type,
                       std::string_view path = {}) {
    std::vector<Json> found;
    for (const auto& r : trace)
        if (r["type"] == type && (path.empty() || r.value("path", "") == path)) found.push_back(r);
    return found;
}

class FirstRaceScreens : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name) const { return scratch.dir() / name; }
    std::string prefs() const { return file("prefs.json").string(); }
    TempAssets scratch;
};

// A fresh profile sees the hint from level 1's first frame; a short wiggle
// leaves it, the first drag past the steering's dead zone takes it away.
// Winning the level stores its key, and level 1 played again shows no hint.
TEST_F(FirstRaceScreens, TheHintShowsUntilTheFirstDragAndNeverAfterLevelOneIsWon) {
    std::ofstream(file("drag.json")) << R"({"events": [
        {"t": 1.0, "touch": 0, "action": "down", "position": [540, 400]},
        {"t": 1.2, "touch": 0, "action": "move", "position": [560, 420]},
        {"t": 1.5, "touch": 0, "action": "move", "position": [540, 600]},
        {"t": 1.7, "touch": 0, "action": "up"}]})";
    ASSERT_EQ(sim({"--prefs", prefs(), "--level", "1", "--seed", "7", "--seconds", "2", "--input",
                   file("drag.json").string(), "--trace", file("drag.jsonl").string()}),
              0);
    const auto hint = find(readTrace(file("drag.jsonl")), "hint", "Canvas/Hint");
    ASSERT_EQ(hint.size(), 2u);
    EXPECT_EQ(hint[0]["text"], "Hold and drag to steer");
    EXPECT_LT(double(hint[0]["t"]), 0.05);
    EXPECT_EQ(hint[1]["text"], "");
    EXPECT_NEAR(double(hint[1]["t"]), 1.5, 0.02);

    // A loss leaves the profile as it was; a win stores the hint's key.
    ASSERT_EQ(sim({"--prefs", prefs(), "--level", "1", "--seed", "7", "--seconds", "17",
                   "--autopilot", "--trace", file("won.jsonl").string()}),
              0);
    const auto won = readTrace(file("won.jsonl"));
    ASSERT_EQ(find(won, "hint", "Canvas/Hint").size(), 2u) << "not yet won: shown again";
    const auto stored = find(won, "hint");
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2]["key"], "steerHintDone");
    EXPECT_EQ(stored[2]["value"], 1);
    EXPECT_EQ(find(won, "pref").size(), 1u) << "the progress is written as before";
    std::ifstream in(file("prefs.json"));
    EXPECT_EQ(Json::parse(in), Json({{"levelReached", 1}, {"steerHintDone", 1}}));

    ASSERT_EQ(sim({"--prefs", prefs(), "--level", "1", "--seed", "7", "--seconds", "2", "--trace",
                   file("again.jsonl").string()}),
              0);
    EXPECT_TRUE(find(readTrace(file("again.jsonl")), "hint").empty());
}

// The panel's place is the HUD's place when it shows, and its time runs from
// GO (3 s after the level loaded) to the first arrival at the finish. A
// winning player's runner cheers.
TEST_F(FirstRaceScreens, AResultsPanelShowsThePlaceAndRaceTimeThatTheTraceRecords) {
    struct Case {
        const char* autopilot;
        const char* seed;
        const char* panel;
        const char* gap;
    };
    for (const Case c :
         {Case{"--autopilot", "7", "Canvas/PanelContinue", "ahead of 2nd"},
          Case{"--autopilot=weak", "5", "Canvas/PanelRestart", "behind the winner"}}) {
        SCOPED_TRACE(c.autopilot);
        ASSERT_EQ(sim({"--fresh", "--level", "1", "--seed", c.seed, "--seconds", "20", c.autopilot,
                       "--sample", "Hud:RaceHud.place,Player:WinnerCheer.cheering", "--trace",
                       file("race.jsonl").string()}),
                  0);
        const auto trace = readTrace(file("race.jsonl"));
        const auto finish = find(trace, "active", "Course/Finish");
        const auto shown = find(trace, "active", c.panel);
        const auto place = find(trace, "result", std::string(c.panel) + "/Place");
        const auto time = find(trace, "result", std::string(c.panel) + "/Time");
        const auto gap = find(trace, "result", std::string(c.panel) + "/Gap");
        ASSERT_TRUE(finish.size() == 1 && shown.size() == 1 && place.size() == 1 &&
                    time.size() == 1 && gap.size() == 1);
        EXPECT_EQ(place[0]["frame"], shown[0]["frame"]) << "filled as the panel shows";

        int hudPlace = 0;
        for (const auto& s : find(trace, "sample"))
            if (s["frame"] == shown[0]["frame"]) hudPlace = s["values"]["Hud:RaceHud.place"];
        const char* ordinals[] = {"", "1st", "2nd", "3rd", "4th"};
        ASSERT_TRUE(hudPlace >= 1 && hudPlace <= 4);
        EXPECT_EQ(place[0]["text"], ordinals[hudPlace]);
        EXPECT_EQ(std::string(c.panel) == "Canvas/PanelContinue", hudPlace == 1);

        const double loaded = find(trace, "scene")[0]["t"];
        char expected[64];
        std::snprintf(expected, sizeof expected, "Level 1  ·  %.2f s",
                      double(finish[0]["t"]) - loaded - 3.0);
        EXPECT_EQ(time[0]["text"], expected);
        EXPECT_NE(gap[0]["text"].get<std::string>().find(c.gap), std::string::npos) << gap[0];
        // The player's runner cheers from the moment it wins, and only then.
        bool cheeredBeforeFinish = false, cheersAtEnd = false;
        for (const auto& s : find(trace, "sample")) {
            const bool cheering = s["values"]["Player:WinnerCheer.cheering"];
            if (s["frame"] < finish[0]["frame"]) cheeredBeforeFinish |= cheering;
            cheersAtEnd = cheering;
        }
        EXPECT_FALSE(cheeredBeforeFinish);
        EXPECT_EQ(cheersAtEnd, hudPlace == 1);
    }
}

}  // namespace
}  // namespace crown::test

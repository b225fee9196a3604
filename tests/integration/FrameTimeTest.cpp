// The whole game at the frame times of a slow phone: the autopilot wins every
// level at each of them, one game per frame time, the games side by side as
// separate simulator processes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TempAssets.h"

namespace crown::test {
namespace {

using Json = nlohmann::json;

TEST(FrameTimes, SLOW_TheAutopilotWinsEveryLevelAtEachFrameTime) {
#if defined(__SANITIZE_ADDRESS__)
    // GTEST_SKIP returns from the test here, so under AddressSanitizer no simulator process
    // starts.
    GTEST_SKIP() << "five whole games are too slow under the sanitizers; the dev suite runs them";
#endif
    TempAssets scratch;
    // Kept as text because each value serves twice, as the --dt argument and as the trace's file
    // name: "0.05" writes 0.05.jsonl, so parallel games never share a trace.
    const std::vector<std::string> frameTimes{"0.05", "0.1", "0.2", "0.25", "0.3333333"};
    std::vector<std::FILE*> games;
    for (const std::string& dt : frameTimes) {
        const std::string command = std::string(CROWNRUN_EXE) +
                                    " sim --fresh --seed 1 --autopilot --auto-continue "
                                    "--until-rest --seconds 900 --dt " +
                                    dt + " --trace " + (scratch.dir() / (dt + ".jsonl")).string() +
                                    " >/dev/null 2>&1";
        // popen returns without waiting for the command, so all five games are running before the
        // first pclose below.
        games.push_back(popen(command.c_str(), "r"));
        ASSERT_NE(games.back(), nullptr);
    }
    // pclose blocks until its game exits, so the traces are complete before they are read; a
    // nonzero exit status fails here.
    for (std::FILE* game : games) EXPECT_EQ(pclose(game), 0);

    for (const std::string& dt : frameTimes) {
        SCOPED_TRACE("--dt " + dt);
        std::ifstream in(scratch.dir() / (dt + ".jsonl"));
        std::vector<int> scenes;
        int restarts = 0;
        std::string reason;
        for (std::string line; std::getline(in, line);) {
            const Json r = Json::parse(line);
            if (r["type"] == "scene") scenes.push_back(r["buildIndex"]);
            if (r["type"] == "active" && r["path"] == "Canvas/PanelRestart" && r["value"] == true)
                ++restarts;
            if (r["type"] == "end") reason = r["reason"];
        }
        // A level loaded twice, as after a restart, would repeat its index and break this exact
        // sequence.
        EXPECT_EQ(scenes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        EXPECT_EQ(restarts, 0);
        // A trace without an end record leaves the reason empty and fails too.
        EXPECT_EQ(reason, "rest");
    }
}

}  // namespace
}  // namespace crown::test

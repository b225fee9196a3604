// `crownrun balance` as a user runs it: the whole table on two seeds, in
// processes of its own, read back from its JSON.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "engine/json/Json.h"

namespace crown::test {
namespace {

std::string run(const std::string& args, int& code) {
    const std::string command = std::string(CROWNRUN_EXE) + " balance " + args + " 2>/dev/null";
    std::FILE* out = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    for (size_t n; out && (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, n);
    code = out ? pclose(out) : -1;
    return text;
}

TEST(Balance, SLOW_TwoSeedsOfEveryLevelAndPlayerAddUp) {
    int code = 0;
    const engine::Json table = engine::Json::parse(run("--seeds 2 --jobs 4 --json", code));
    ASSERT_EQ(code, 0);
    EXPECT_EQ(table["seeds"], 2);
    std::set<std::string> players;
    std::set<int> levels;
    for (const engine::Json& cell : table["cells"]) {
        const std::string player = cell["player"];
        const int level = cell["level"];
        SCOPED_TRACE(player + " on level " + std::to_string(level));
        players.insert(player);
        levels.insert(level);
        EXPECT_EQ(cell["races"], 2);
        EXPECT_EQ(cell["wins"].get<int>() + cell["falls"].get<int>() + cell["beaten"].get<int>() +
                      cell["unfinished"].get<int>(),
                  2);
        // The ends of the curve: the strong bot wins everything, the weak one
        // nothing, and a finger held straight on runs off the later bridges.
        const int wins = cell["wins"];
        EXPECT_TRUE(player != "strong" || wins == 2);
        EXPECT_TRUE(player != "weak" || wins == 0);
        EXPECT_TRUE(player != "straight" || level < 8 || cell["falls"] == 2);
        EXPECT_TRUE(wins > 0 || cell["medianMargin"].is_null() || cell["medianMargin"] < 0);
    }
    EXPECT_EQ(players, (std::set<std::string>{"careful", "casual", "twitchy", "weak", "strong",
                                              "straight"}));
    EXPECT_EQ(levels.size(), 11u);
}

TEST(Balance, BadArgumentsAreRefusedByName) {
    for (const char* args :
         {"--seeds 0", "--levels 12", "--levels 5-3", "--players clever", "--dt 1"}) {
        SCOPED_TRACE(args);
        int code = 0;
        run(args, code);
        EXPECT_TRUE(WIFEXITED(code) && WEXITSTATUS(code) == 2);
    }
}

}  // namespace
}  // namespace crown::test

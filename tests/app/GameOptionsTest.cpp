// The options that sim and play share are read by one parser: the same
// arguments give both commands the same options, or the same message.
#include <gtest/gtest.h>

#include "app/PlayOptions.h"
#include "app/SimOptions.h"
#include "engine/core/Time.h"

namespace crown::app {
namespace {

// Owns the argument strings together with the char pointers a parser takes. Use it where it was
// built: a copy's pointers would still aim at the strings of the original.
struct Argv {
    explicit Argv(const char* command, std::vector<std::string> args) : args_(std::move(args)) {
        args_.insert(args_.begin(), command);
        // Pointers are taken only after the command's name is in, because inserting moves the
        // strings and would leave earlier pointers dangling.
        for (auto& a : args_) pointers_.push_back(a.data());
    }
    int argc() const { return int(pointers_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> args_;
    std::vector<char*> pointers_;
};

// Both commands' reading of `args`: their shared options, or their message.
std::pair<std::variant<GameOptions, std::string>, std::variant<GameOptions, std::string>> parseBoth(
    const std::vector<std::string>& args) {
    Argv sim("sim", args), play("play", args);
    auto simParsed = parseSimOptions(sim.argc(), sim.argv());
    auto playParsed = parsePlayOptions(play.argc(), play.argv());
    // Works for both results, as the options are the first alternative in each variant. It copies
    // out just the GameOptions part, so what sim or play adds of its own does not enter the
    // comparison.
    auto shared = [](auto& parsed) -> std::variant<GameOptions, std::string> {
        if (auto* message = std::get_if<std::string>(&parsed)) return *message;
        return GameOptions(std::get<0>(parsed));
    };
    return {shared(simParsed), shared(playParsed)};
}

// A new shared option has to be added here too, or the two commands could read it differently
// without any test below noticing.
bool operator==(const GameOptions& a, const GameOptions& b) {
    return a.level == b.level && a.fresh == b.fresh && a.seed == b.seed && a.adsFill == b.adsFill &&
           a.autopilot == b.autopilot;
}

TEST(GameOptions, BothCommandsReadTheSharedOptionsAlike) {
    using Skill = game::Autopilot::Skill;
    struct Case {
        std::vector<std::string> args;
        GameOptions expected;
    };
    GameOptions everything;
    everything.level = 4;
    everything.fresh = true;
    // The largest 64-bit value, 2^64 - 1, which shows that the seed is read as a whole number at
    // full width; a double would round it.
    everything.seed = 18446744073709551615u;
    // A quarter is exact in binary, so == is enough for it, and "0.25" and ".25" must give the
    // same value.
    everything.adsFill = 0.25;
    everything.autopilot = Skill::Weak;
    GameOptions strong;
    strong.autopilot = Skill::Strong;
    // Values may follow a space or an equals sign, and the order of options is free. A skill is
    // written with the equals sign, since a bare --autopilot already means strong.
    for (const Case& c : std::vector<Case>{
             {{}, GameOptions{}},
             {{"--level", "4", "--fresh", "--seed", "18446744073709551615", "--ads-fill", "0.25",
               "--autopilot=weak"},
              everything},
             {{"--level=4", "--seed=18446744073709551615", "--ads-fill=.25", "--fresh",
               "--autopilot=weak"},
              everything},
             {{"--autopilot"}, strong},
             {{"--autopilot=strong"}, strong},
         }) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        auto [sim, play] = parseBoth(c.args);
        // The message after << is evaluated only when the assertion fails, and then the variant
        // does hold a string, so std::get does not throw.
        ASSERT_TRUE(std::holds_alternative<GameOptions>(sim)) << std::get<std::string>(sim);
        ASSERT_TRUE(std::holds_alternative<GameOptions>(play)) << std::get<std::string>(play);
        EXPECT_TRUE(std::get<GameOptions>(sim) == c.expected) << line;
        EXPECT_TRUE(std::get<GameOptions>(play) == c.expected) << line;
    }
}

TEST(GameOptions, BothCommandsRefuseABadSharedOptionWithTheSameMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // 18446744073709551616 is 2^64, one more than a seed can hold, and must be refused rather than
    // wrap round to 0. "inf" parses as a number but lies outside 0 to 1. The repeated --level
    // mixes both spellings, so they have to count as the same option, and a valid option in front
    // does not hide an unknown one after it.
    for (const Case& c : std::vector<Case>{
             {{"--level", "1.5"}, "--level 1.5: expected a build index of 0 or more"},
             {{"--seed", "-1"}, "--seed -1: expected a whole number of 0 or more"},
             {{"--seed", "18446744073709551616"},
              "--seed 18446744073709551616: expected a whole number of 0 or more"},
             {{"--ads-fill", "-0.1"}, "--ads-fill -0.1: expected a number from 0 to 1"},
             {{"--ads-fill", "inf"}, "--ads-fill inf: expected a number from 0 to 1"},
             {{"--autopilot=clever"},
              "--autopilot clever: expected nothing or one of strong, weak, careful, casual or "
              "twitchy"},
             {{"--fresh=1"}, "--fresh takes no value"},
             {{"--seed"}, "--seed needs a value (N)"},
             // An empty value, or a second one, is a slip the command names.
             {{"--seed", ""}, "--seed needs a value (N), got an empty one"},
             {{"--autopilot="}, "--autopilot needs a value (SKILL), got an empty one"},
             {{"--level", "1", "--level=2"}, "--level is given more than once; it takes one value"},
             {{"--level", "1", "--wobble"}, "unknown option \"--wobble\""},
         }) {
        auto [sim, play] = parseBoth(c.args);
        ASSERT_TRUE(std::holds_alternative<std::string>(sim)) << c.message;
        ASSERT_TRUE(std::holds_alternative<std::string>(play)) << c.message;
        // The texts are compared whole, so a shared message cannot mention which command was run.
        EXPECT_EQ(std::get<std::string>(sim), c.message);
        EXPECT_EQ(std::get<std::string>(play), c.message);
    }
}

// The frame time of sim (--dt) and play (--fixed-dt) has one range: from a
// microsecond to the longest frame the runtime steps.
TEST(GameOptions, BothFrameTimesTakeTheRuntimesLongestStepAndNoMore) {
    struct Case {
        const char* value;
        bool accepted;
    };
    // The values sit close to both ends: 0.0000009 is just under a microsecond, 0.333333333 just
    // under a third and 0.34 just over it. 1e300 does not fit in a float, so it has to be refused
    // and not turned into infinity.
    for (const Case& c : std::vector<Case>{{"0.000001", true},
                                           {"0.0000009", false},
                                           {"0.3", true},
                                           {"0.333333333", true},
                                           {"0.34", false},
                                           {"1e300", false}}) {
        Argv sim("sim", {"--dt", c.value}), play("play", {"--fixed-dt", c.value});
        auto simParsed = parseSimOptions(sim.argc(), sim.argv());
        auto playParsed = parsePlayOptions(play.argc(), play.argv());
        ASSERT_EQ(std::holds_alternative<SimOptions>(simParsed), c.accepted) << c.value;
        ASSERT_EQ(std::holds_alternative<PlayOptions>(playParsed), c.accepted) << c.value;
        if (!c.accepted) {
            EXPECT_EQ(std::get<std::string>(simParsed),
                      std::string("--dt ") + c.value +
                          ": expected a frame time from 0.000001 to 1/3 of a second");
            continue;
        }
        // The text is stored as a float, and 0.333333333 becomes the float nearest to a third,
        // about 0.33333334, which is slightly more than was typed. Hence the check below compares
        // the stored value with the runtime's own limit.
        const float dt = std::get<SimOptions>(simParsed).dt;
        EXPECT_EQ(dt, std::get<PlayOptions>(playParsed).fixedDt) << c.value;
        EXPECT_LE(dt, engine::Time::kMaxFrameStep) << c.value;
    }
}

TEST(GameOptions, HelpIsAskedForTheSameWayAndListsTheSharedOptions) {
    // The space at the end of each entry keeps a longer option name from matching, and the two in
    // front expect the help's indentation.
    for (const std::string& text : {simHelp(), playHelp()})
        for (const char* line : {"  --level N ", "  --fresh ", "  --seed N ", "  --ads-fill P ",
                                 "  --autopilot[=SKILL] ", "  --help "})
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Help is a flag in parsed options, not a message, so a caller can tell it from an error.
    Argv sim("sim", {"-h"}), play("play", {"-h"});
    EXPECT_TRUE(std::get<SimOptions>(parseSimOptions(sim.argc(), sim.argv())).help);
    EXPECT_TRUE(std::get<PlayOptions>(parsePlayOptions(play.argc(), play.argv())).help);
}

}  // namespace
}  // namespace crown::app

/*
 * Gives the parser of play whole argument lists and checks what comes back: a variant that holds
 * either the options or one message. Each test first asserts which of the two it is, because
 * std::get throws on the wrong one. One test reads many options from a single line, the other
 * gives one bad argument at a time and compares the full message.
 */
#include <gtest/gtest.h>

#include "app/PlayOptions.h"
#include "support/CommandLine.h"

namespace crown::app {
namespace {

// Puts the command's name in front, so the lists below hold only what a user types after it.
std::variant<PlayOptions, std::string> parse(std::vector<std::string> args) {
    args.insert(args.begin(), "play");
    auto argv = test::argvOf(args);
    return parsePlayOptions(int(argv.size()), argv.data());
}

TEST(PlayOptions, ReadsEveryOption) {
    // clang-format off
    auto parsed = parse({"--level", "3", "--fresh", "--window", "720x1280", "--fullscreen",
                         "--seed", "42", "--ads-fill", "0.5",
                         "--screenshot-at", "1.5:a.png", "--screenshot-at", "9:/tmp/b:c.png",
                         "--input-script", "drag.txt", "--quit-at", "12", "--fixed-dt", "0.02",
                         "--autopilot=weak", "--no-sound"});
    // clang-format on
    ASSERT_TRUE(std::holds_alternative<PlayOptions>(parsed)) << std::get<std::string>(parsed);
    const PlayOptions& o = std::get<PlayOptions>(parsed);
    EXPECT_EQ(o.level, 3);
    EXPECT_TRUE(o.fresh);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.adsFill, 0.5);
    // Unlike --level, --screenshot-at may be repeated, and the shots keep the order they were
    // given in.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].at, 9.0);
    EXPECT_EQ(o.screenshots[1].path, "/tmp/b:c.png");  // only the first colon splits
    EXPECT_EQ(o.inputScript, "drag.txt");
    EXPECT_EQ(o.quitAt, 12.0);
    // 0.02 has no exact binary form, so this allows a few units in the last place; the 0.5 above
    // is exact.
    EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
    EXPECT_EQ(o.autopilot, game::Autopilot::Skill::Weak);
    EXPECT_FALSE(o.sound);
}

TEST(PlayOptions, RefusesBadValuesByName) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // "0x600" is a width of 0 and a height of 600, not a hexadecimal number, and 16385 is one over
    // the limit. "nan" compares false with both bounds, so a plain test for "below 0 or above 1"
    // would let it in. 1e-40 is above 0 yet far below a microsecond. In "2::" the first colon is
    // the user's and the second belongs to the message.
    for (const Case& c : std::vector<Case>{
             {{"--level", "-1"}, "--level -1: expected a build index of 0 or more"},
             {{"--level"}, "--level needs a value (N)"},
             {{"--window", "800"}, "--window 800: expected a size WxH, 64 to 16384 each"},
             {{"--window", "0x600"}, "--window 0x600: expected a size WxH, 64 to 16384 each"},
             {{"--window", "640x16385"},
              "--window 640x16385: expected a size WxH, 64 to 16384 each"},
             {{"--ads-fill", "1.5"}, "--ads-fill 1.5: expected a number from 0 to 1"},
             {{"--ads-fill", "nan"}, "--ads-fill nan: expected a number from 0 to 1"},
             {{"--seed", "x"}, "--seed x: expected a whole number of 0 or more"},
             {{"--screenshot-at", "2"}, "--screenshot-at 2: expected SECONDS:FILE"},
             {{"--screenshot-at", "2:"}, "--screenshot-at 2:: expected SECONDS:FILE"},
             {{"--quit-at", "-1"}, "--quit-at -1: expected a time in seconds of 0 or more"},
             {{"--fixed-dt", "0"},
              "--fixed-dt 0: expected a frame time from 0.000001 to 1/3 of a second"},
             {{"--fixed-dt", "1e-40"},
              "--fixed-dt 1e-40: expected a frame time from 0.000001 to 1/3 of a second"},
             {{"--no-sound=1"}, "--no-sound takes no value"},
             {{"--frobnicate"}, "unknown option \"--frobnicate\""}}) {
        auto parsed = parse(c.args);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.error;
        EXPECT_EQ(std::get<std::string>(parsed), c.error);
    }
}

}  // namespace
}  // namespace crown::app

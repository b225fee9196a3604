#include <gtest/gtest.h>

#include "app/PlayOptions.h"
#include "support/CommandLine.h"

namespace crown::app {
namespace {

std::string parse(std::vector<std::string> args, PlayOptions& o) {
    args.insert(args.begin(), "play");
    auto argv = test::argvOf(args);
    return parsePlayOptions(int(argv.size()), argv.data(), o);
}

TEST(PlayOptions, ReadsEveryOption) {
    PlayOptions o;
    // clang-format off
    ASSERT_EQ(parse({"--level", "3", "--fresh", "--window", "720x1280", "--fullscreen",
                     "--seed", "42", "--ads-fill", "0.5",
                     "--screenshot-at", "1.5:a.png", "--screenshot-at", "9:/tmp/b:c.png",
                     "--input-script", "drag.txt", "--quit-at", "12", "--fixed-dt", "0.02",
                     "--autopilot=weak", "--no-sound"},
                    o),
              "");
    // clang-format on
    EXPECT_EQ(o.level, 3);
    EXPECT_TRUE(o.fresh);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.adsFill, 0.5);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].at, 9.0);
    EXPECT_EQ(o.screenshots[1].path, "/tmp/b:c.png");  // only the first colon splits
    EXPECT_EQ(o.inputScript, "drag.txt");
    EXPECT_EQ(o.quitAt, 12.0);
    EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
    EXPECT_EQ(o.autopilot, PlayOptions::Autopilot::Weak);
    EXPECT_FALSE(o.sound);
}

TEST(PlayOptions, RefusesBadValuesByName) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {{"--level", "-1"}, "--level: '-1' is not a build index (0 or more)"},
             {{"--level"}, "--level needs a value"},
             {{"--window", "800"}, "--window: '800' is not a size WxH (64 to 16384 each)"},
             {{"--window", "0x600"}, "--window: '0x600' is not a size WxH (64 to 16384 each)"},
             {{"--ads-fill", "1.5"}, "--ads-fill: '1.5' is not a rate from 0 to 1"},
             {{"--ads-fill", "nan"}, "--ads-fill: 'nan' is not a rate from 0 to 1"},
             {{"--seed", "x"}, "--seed: 'x' is not a whole number"},
             {{"--screenshot-at", "2"}, "--screenshot-at: '2' is not SECONDS:FILE"},
             {{"--screenshot-at", "2:"}, "--screenshot-at: '2:' is not SECONDS:FILE"},
             {{"--fixed-dt", "0"}, "--fixed-dt: '0' is not a frame time from 0.000001 to 0.25 s"},
             {{"--fixed-dt", "1e-40"},
              "--fixed-dt: '1e-40' is not a frame time from 0.000001 to 0.25 s"},
             {{"--frobnicate"}, "unknown option --frobnicate"}}) {
        PlayOptions o;
        EXPECT_EQ(parse(c.args, o), c.error);
    }
}

}  // namespace
}  // namespace crown::app

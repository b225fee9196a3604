// The play session that every platform's entry steps, in a real window (under
// a private Xvfb where no display exists): what it does once per frame, and
// how it takes a first level the build lacks.
#include <gtest/gtest.h>

#ifdef CROWN_HAS_RENDER

#include <memory>
#include <string>
#include <variant>

#include "app/PlaySession.h"
#include "render/XvfbDisplay.h"

namespace crown::app {
namespace {

class PlaySessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* why = test::windowTestsUnavailable()) GTEST_SKIP() << why;
        if (!display_.available()) GTEST_SKIP() << display_.reason();
        options_.level = 1;
        options_.fresh = true;
        options_.seed = 1;
        options_.sound = false;
        options_.width = 360;
        options_.height = 640;
        options_.fixedDt = 1.0f / 60.0f;
    }

    // The session for options_ in play_, or a skip where no window opens.
    void open(const PlayPlatform& platform = {}) {
        auto opened = PlaySession::open(options_, platform);
        if (auto* problem = std::get_if<PlayProblem>(&opened)) {
            if (problem->noWindow) GTEST_SKIP() << "no window here: " << problem->message;
            FAIL() << problem->message;
        }
        play_ = std::move(std::get<std::unique_ptr<PlaySession>>(opened));
    }

    test::XvfbDisplay display_;
    PlayOptions options_;
    std::unique_ptr<PlaySession> play_;
};

// On the loop's clock (the browser's) the ads move once a frame, by the
// frame's time: the banner asked for in the first frame is loaded after 30
// frames of 1/60 s at a 0.5 s latency.
TEST_F(PlaySessionTest, TheBannerLoadsAfterItsLatencyOfFrames) {
    options_.adsLatency = 0.5;
    PlayPlatform browserLike;
    browserLike.adsOnTheLoop = true;
    open(browserLike);
    if (!play_) return;
    int frames = 0, loadedAfter = 0;
    play_->game().log().addSink([&](const engine::LogRecord& r) {
        if (r.text == "HandleAdLoaded event received" && loadedAfter == 0) loadedAfter = frames;
    });
    while (loadedAfter == 0 && frames < 120) {
        ++frames;
        ASSERT_TRUE(play_->step(0.0));
    }
    EXPECT_EQ(loadedAfter, 30);
}

TEST_F(PlaySessionTest, AFirstLevelTheBuildLacksIsRefusedOrPlaysTheStartScene) {
    options_.level = 99;
    auto refused = PlaySession::open(options_, {});
    ASSERT_TRUE(std::holds_alternative<PlayProblem>(refused));
    const PlayProblem& problem = std::get<PlayProblem>(refused);
    EXPECT_EQ(problem.exitCode, 2);
    EXPECT_EQ(problem.message.rfind("no scene with build index 99 (the build has ", 0), 0u)
        << problem.message;

    PlayPlatform lenient;
    lenient.unknownLevelPlaysStart = true;
    open(lenient);
    if (!play_) return;
    ASSERT_TRUE(play_->step(0.0));
    EXPECT_EQ(play_->game().runtime().activeBuildIndex(), 0);
}

}  // namespace
}  // namespace crown::app

#endif

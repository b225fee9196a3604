// Where the HUD puts elements, and which button a click lands on.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "render/Hud.h"
#include "render/HudLayout.h"
#include "support/TestWorld.h"

namespace crown::render {
namespace {

using engine::ScreenLayout;
using engine::Vec2;

TEST(HudLayout, ScalesWithTheShortSideInEitherOrientation) {
    EXPECT_FLOAT_EQ(uiScale({1280, 720}, 96), 1.0f);
    EXPECT_FLOAT_EQ(uiScale({720, 1280}, 96), 1.0f);
    EXPECT_FLOAT_EQ(uiScale({1080, 1920}, 96), 1.5f);
    // A small window on a dense screen keeps text readable for that density.
    EXPECT_FLOAT_EQ(uiScale({360, 200}, 640), 2.0f);
    EXPECT_GT(uiScale({0, 0}, std::nanf("")), 0.0f);
}

// A browser counts the window in CSS pixels and reports the display's device
// pixels per inch: one phone shape lays out alike at every density.
TEST(HudLayout, APhoneShapeLaysOutAlikeAtEveryPixelDensity) {
    const Vec2 css{360, 640};
    const float scale = uiScale(css, windowUnitsPerInch(96, css, css));
    for (float density : {2.0f, 3.0f})
        EXPECT_FLOAT_EQ(uiScale(css, windowUnitsPerInch(96 * density, css, density * css)), scale)
            << density;
    EXPECT_FLOAT_EQ(windowUnitsPerInch(140, {1280, 720}, {1280, 720}), 140);
    EXPECT_FLOAT_EQ(windowUnitsPerInch(140, {0, 0}, {0, 0}), 140);
}

TEST(HudLayout, AnchorsCountFromTheLowerLeftAndTheWindowFromTheTop) {
    const Vec2 window{1000, 500};
    ScreenLayout topCentre{{0.5f, 1.0f}, {0.0f, -50.0f}, {200.0f, 40.0f}};
    Rect r = layoutRect(topCentre, window, 2.0f);
    EXPECT_EQ(r.min, Vec2(300, 60));  // centre at (500, 100) in window units
    EXPECT_EQ(r.max, Vec2(700, 140));
    ScreenLayout lowerLeft{{0.0f, 0.0f}, {100.0f, 20.0f}, {40.0f, 40.0f}};
    r = layoutRect(lowerLeft, window, 1.0f);
    EXPECT_EQ(r.min, Vec2(80, 460));
    EXPECT_EQ(r.max, Vec2(120, 500));
}

TEST(HudLayout, AClickFindsTheTopmostActiveButton) {
    test::TestWorld world;
    auto& panel = world.create("panel");
    auto& back = world.create("back", {}, &panel.transform()).add<engine::Button>();
    auto& front = world.create("front", {}, &panel.transform()).add<engine::Button>();
    back.layout = {{0.5f, 0.5f}, {0, 0}, {200, 100}};
    front.layout = {{0.5f, 0.5f}, {50, 0}, {100, 100}};
    const Vec2 window{400, 400};
    EXPECT_EQ(buttonAt(world.runtime, {200, 200}, window, 1.0f), &front);
    EXPECT_EQ(buttonAt(world.runtime, {120, 200}, window, 1.0f), &back);
    EXPECT_EQ(buttonAt(world.runtime, {10, 10}, window, 1.0f), nullptr);
    front.object().setActive(false);
    EXPECT_EQ(buttonAt(world.runtime, {200, 200}, window, 1.0f), &back);
    panel.setActive(false);  // a hidden panel's buttons take no clicks
    EXPECT_EQ(buttonAt(world.runtime, {200, 200}, window, 1.0f), nullptr);
}

// The interstitial's close button on a small phone (360 x 640 window units,
// scale 0.5): a finger-sized target, and a ring round it where a near miss
// neither closes the ad nor counts as a click on it.
TEST(HudLayout, TheAdsCloseTargetFitsAFingerAndNearMissesAreNotClicks) {
    const Vec2 window(360, 640);
    const float scale = uiScale(window, 0.0f);
    const Rect target = interstitialCloseRect(window, scale);
    const Rect guard = interstitialCloseGuard(window, scale);
    const Vec2 centre = 0.5f * (target.min + target.max);
    EXPECT_GE(target.size().x, 44.0f);
    EXPECT_GE(target.size().y, 44.0f);
    EXPECT_TRUE(target.min.x >= 0.0f && target.max.x <= window.x && target.min.y >= 0.0f);
    struct Tap {
        Vec2 offset;
        bool closes, guarded;
    };
    for (Tap tap : {Tap{{0, 0}, true, true}, Tap{{20, 0}, true, true}, Tap{{-25, 0}, false, true},
                    Tap{{0, 40}, false, true}, Tap{{-120, 200}, false, false}}) {
        SCOPED_TRACE(testing::Message() << tap.offset.x << ", " << tap.offset.y);
        EXPECT_EQ(target.contains(centre + tap.offset), tap.closes);
        EXPECT_EQ(guard.contains(centre + tap.offset), tap.guarded);
    }
}

TEST(HudLayout, ThePauseButtonSitsInTheOtherTopCornerInEveryShape) {
    for (Vec2 window : {Vec2(360, 640), Vec2(412, 915), Vec2(915, 412), Vec2(1080, 1920)}) {
        SCOPED_TRACE(testing::Message() << window.x << " x " << window.y);
        const float scale = uiScale(window, 0.0f);
        const Rect pause = pauseButtonRect(window, scale), sound = soundButtonRect(window, scale);
        EXPECT_TRUE(pause.min.x >= 0.5f * window.x && pause.max.x <= window.x &&
                    pause.min.y >= 0.0f && pause.max.y <= 0.2f * window.y);
        EXPECT_LT(sound.max.x, pause.min.x);
    }
}

}  // namespace
}  // namespace crown::render

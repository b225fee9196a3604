// The demo course rendered into a real GL ES 3 window (under a private Xvfb
// where no display exists), checked by regions of the screenshot.
#include <gtest/gtest.h>

#include "engine/ui/FingerHint.h"
#include "render/DemoCourse.h"
#include "render/RenderWindowTest.h"

namespace crown::render {
namespace {

using engine::FingerHint;
using engine::SceneObject;
using engine::TextElement;
using test::PngImage;
using test::Rgba;

class FrameRendererTest : public RenderWindowTest {
protected:
    PngImage capture(const std::string& name) { return saveShot(::testing::TempDir() + name); }
};

bool sky(Rgba p) {
    return p.b > p.r + 40 && p.b > 180;
}
bool playerBlue(Rgba p) {
    return p.b > 150 && p.r < 90 && p.b > p.g + 40;
}
bool runnerRed(Rgba p) {
    return p.r > 150 && p.g < 80 && p.b < 80;
}
bool white(Rgba p) {
    return p.r > 248 && p.g > 248 && p.b > 248;
}

TEST_F(FrameRendererTest, DrawsTheCourseRunnersHudAndBanner) {
    test::TestWorld world;
    test::buildDemoCourse(world);
    world.runtime.find("Canvas/panelContinue")->setActive(false);
    world.frames(10);
    Overlays overlays;
    overlays.bannerHeightDp = 50.0f;
    renderer_->render(world.runtime, overlays);
    PngImage shot = capture("demo-course.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot.width, int(window_->drawableSize().x));

    EXPECT_GT(shot.share(0.0, 0.0, 1.0, 0.08, sky), 0.9) << "sky across the top";
    EXPECT_GT(shot.share(0.0, 0.5, 1.0, 0.85, playerBlue), 0.002) << "the player in blue";
    EXPECT_GT(shot.share(0.0, 0.5, 1.0, 0.85, runnerRed), 0.001) << "a computer runner in red";
    // 50 layout units at 0.75 window units each: the bottom 37 of 540 rows are the banner.
    EXPECT_GT(shot.share(0.0, 0.94, 1.0, 1.0, white), 0.6) << "the banner strip";
    EXPECT_LT(shot.share(0.0, 0.70, 1.0, 0.82, white), 0.1) << "the banner is only a strip";
    // The countdown "3", white, centred at 60% of the height from the bottom.
    EXPECT_GT(shot.share(0.42, 0.25, 0.58, 0.55, white), 0.02) << "the countdown";

    // Every shape of a kind goes out in one instanced call per pass, and the
    // counted calls are those: one per shape list in use, one per course mesh.
    const DrawList& list = renderer_->lastDrawList();
    int lists = int(list.meshes.size());
    for (const auto* pass : {&list.opaque, &list.translucent})
        for (const auto& instances : *pass) lists += instances.empty() ? 0 : 1;
    EXPECT_EQ(renderer_->sceneDrawCalls(), lists);
    EXPECT_LE(renderer_->sceneDrawCalls(), 8);
    EXPECT_GT(list.instanceCount(), 40u);
    // The scene's program and the HUD's, and the HUD's restoring the scene's.
    const GlCounts& calls = renderer_->frameCalls();
    EXPECT_EQ(calls.programBinds, 3);
    EXPECT_GT(calls.drawCalls, renderer_->sceneDrawCalls()) << "the HUD's draws are counted too";
    EXPECT_GT(calls.stateChanges(), calls.drawCalls);
}

TEST_F(FrameRendererTest, PausePanelAndInterstitialCoverTheView) {
    test::TestWorld world;
    test::buildDemoCourse(world);
    world.frames(2);
    Overlays paused;
    paused.paused = true;
    renderer_->render(world.runtime, paused);
    PngImage dimmed = capture("paused.png");
    ASSERT_FALSE(dimmed.empty());
    EXPECT_LT(dimmed.share(0.0, 0.0, 1.0, 0.08, sky), 0.1) << "the view is dimmed";

    Overlays ad;
    ad.interstitial = true;
    ad.videoInterstitial = true;
    ad.closableIn = 3.2f;
    renderer_->render(world.runtime, ad);
    PngImage covered = capture("interstitial.png");
    ASSERT_FALSE(covered.empty());
    auto dark = [](Rgba p) { return p.r < 60 && p.g < 60 && p.b < 80; };
    EXPECT_GT(covered.share(0.0, 0.55, 1.0, 1.0, dark), 0.95) << "nothing of the game shows";
}

// The results under the panel's button, and the first-time hint's finger:
// drawn where their layouts say, over what the plain panel shows.
TEST_F(FrameRendererTest, ResultLinesAndTheHintsFingerDrawOverThePlainPanel) {
    test::TestWorld world;
    test::buildDemoCourse(world);
    world.runtime.find("Canvas/startText")->setActive(false);
    world.frames(2);
    renderer_->render(world.runtime, {});
    const PngImage plain = capture("plain-panel.png");
    ASSERT_FALSE(plain.empty());

    SceneObject& panel = *world.runtime.find("Canvas/panelContinue");
    auto& time = world.create("time", {}, &panel.transform()).add<TextElement>();
    time.layout = {{0.5f, 0.5f}, {0, -110}, {400, 50}};
    time.fontSize = 36.0f;
    time.setText("Level 1  ·  11.45 s");
    auto& finger = world.create("finger").add<FingerHint>();
    finger.layout = {{0.5f, 0.15f}, {0, 0}, {200, 120}};
    finger.visible = true;
    world.frames(1);
    renderer_->render(world.runtime, {});
    const PngImage results = capture("results-panel.png");
    ASSERT_FALSE(results.empty());

    // The results' line: 110 units of 0.75 window units under the panel's middle.
    const double lineTop = 0.5 + (110.0 - 25.0) * 0.75 / 540.0;
    const double lineBottom = 0.5 + (110.0 + 25.0) * 0.75 / 540.0;
    EXPECT_LT(plain.share(0.35, lineTop, 0.65, lineBottom, white), 0.01);
    EXPECT_GT(results.share(0.35, lineTop, 0.65, lineBottom, white), 0.05) << "the line shows";
    const auto skin = [](Rgba p) {
        return p.r > 230 && p.g > 200 && p.g < 235 && p.b > 170 && p.b < 215;
    };
    EXPECT_EQ(plain.share(0.4, 0.75, 0.6, 0.95, skin), 0.0);
    EXPECT_GT(results.share(0.4, 0.75, 0.6, 0.95, skin), 0.005) << "the finger shows";
}

// A hit's flash changes the frame, and all its particles cost one draw call.
TEST_F(FrameRendererTest, AHitsEffectsShowOverTheSameFrameAndCostOneDrawCall) {
    test::TestWorld world;
    test::buildDemoCourse(world);
    world.frames(10);
    const Overlays overlays;
    ScreenEffects quiet;
    renderer_->render(world.runtime, overlays, &quiet);
    const int plainCalls = renderer_->sceneDrawCalls();
    PngImage plain = capture("plain.png");

    ScreenEffects hit;
    hit.burst(world.runtime.findWithTag("Player")->transform().position() + engine::Vec3(0, 1, 0));
    hit.jolt();
    hit.update(1.0f / 60.0f);
    renderer_->render(world.runtime, overlays, &hit);
    EXPECT_EQ(renderer_->sceneDrawCalls(), plainCalls + 1) << "every particle in one call";
    PngImage shaken = capture("hit.png");
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(shaken.empty());
    // The blue sky along the top edge turns warmer than blue under the flash.
    auto warm = [](Rgba p) { return p.r > p.b + 10; };
    EXPECT_GT(shaken.share(0.0, 0.0, 1.0, 0.05, warm), 0.5) << "the flash reddens the edge";
    EXPECT_LT(plain.share(0.0, 0.0, 1.0, 0.05, warm), 0.01);
}

}  // namespace
}  // namespace crown::render

// The screen's effects on their own: a bounded pool, and a shake and flash
// that die out however the frames come.
#include "render/effects/ScreenEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace crown::render {
namespace {

using engine::Vec3;

// Each of the 40 rounds raises all four kinds of particles and then ages the pool by one frame,
// 2/3 s in all, so old and new particles compete for places.
TEST(ScreenEffects, ThePoolNeverGrowsPastItsCapacityAndEmptiesAsParticlesAge) {
    ScreenEffects effects;
    std::vector<ParticleInstance> batch;
    for (int i = 0; i < 40; ++i) {
        effects.confetti(Vec3(0.0f, 0.0f, float(i)));
        effects.burst(Vec3(1.0f));
        effects.dust(Vec3(0.0f), 7.0f);
        effects.streaks(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 0.05f);
        // Checked between the raising and the ageing, where the pool is at its fullest.
        EXPECT_LE(effects.count(), ScreenEffects::kCapacity);
        effects.update(1.0f / 60.0f);
    }
    // The last update has already run, so a full count also means that the last frame freed no
    // place.
    EXPECT_EQ(effects.count(), ScreenEffects::kCapacity) << "full, new particles take old places";
    effects.jolt();
    effects.writeInstances(batch);
    EXPECT_EQ(batch.size(), ScreenEffects::kCapacity + 1) << "every particle and the flash";
    // The flash is in the batch too, so its alpha has to keep to 0..1 like the particles'.
    for (const ParticleInstance& p : batch) {
        ASSERT_TRUE(std::isfinite(p.centreSize.x) && std::isfinite(p.colour.w));
        EXPECT_GE(p.colour.w, 0.0f);
        EXPECT_LE(p.colour.w, 1.0f);
    }

    for (int i = 0; i < 4 * 60; ++i) effects.update(1.0f / 60.0f);
    EXPECT_EQ(effects.count(), 0u) << "confetti, the longest lived, is down within 4 s";
    // The batch still holds the entries of the first call, so it comes out empty only if
    // writeInstances replaces what it is given.
    effects.writeInstances(batch);
    EXPECT_TRUE(batch.empty());
}

TEST(ScreenEffects, ShakeAndFlashDieOutToNothingAndHoldWhilePaused) {
    ScreenEffects effects;
    EXPECT_EQ(effects.shakeOffset(), engine::Vec2(0.0f)) << "a still view before any jolt";
    effects.jolt();
    EXPECT_GT(effects.flash(), 0.3f);
    float largest = 0.0f;
    // Six frames are 0.1 s. The largest offset is kept because a shake can pass near zero in any
    // one frame.
    for (int i = 0; i < 6; ++i) {
        effects.update(1.0f / 60.0f);
        largest = std::max(largest, glm::length(effects.shakeOffset()));
    }
    EXPECT_GT(largest, 0.05f) << "the view moves noticeably just after a jolt";
    EXPECT_LT(largest, 0.3f) << "but by a fraction of a metre";

    // A pause, a NaN and a negative frame leave it where it is.
    const float flash = effects.flash();
    for (float dt : {0.0f, std::nanf(""), -1.0f}) effects.update(dt);
    EXPECT_EQ(effects.flash(), flash);

    for (int i = 0; i < 30; ++i) {
        const float before = effects.flash();
        effects.update(1.0f / 60.0f);
        EXPECT_LE(effects.flash(), before) << "the flash only fades";
    }
    EXPECT_EQ(effects.shakeOffset(), engine::Vec2(0.0f)) << "no shake left half a second on";
    EXPECT_EQ(effects.flash(), 0.0f);
    // A single long frame (a hitch) ends them too, with no overshoot.
    effects.jolt();
    // Five steps of 10 s. The comparisons with exact zero below would fail if a step carried the
    // flash below it.
    for (int i = 0; i < 5; ++i) effects.update(10.0f);
    EXPECT_EQ(effects.shakeOffset(), engine::Vec2(0.0f));
    EXPECT_EQ(effects.flash(), 0.0f);
}

TEST(ScreenEffects, PlacesThatAreNotNumbersRaiseNothing) {
    ScreenEffects effects;
    const Vec3 nan(std::nanf(""));
    effects.dust(nan, 5.0f);
    effects.burst(nan);
    effects.confetti(nan);
    effects.streaks(nan, Vec3(0.0f, 0.0f, 1.0f), 0.1f);
    // The direction is spoilt on its own here, so a check of the place alone would not be enough.
    effects.streaks(Vec3(0.0f), nan, 0.1f);
    effects.streaks(Vec3(0.0f), Vec3(0.0f, 1.0f, 0.0f), 0.1f);  // straight up: no heading
    EXPECT_EQ(effects.count(), 0u);
}

}  // namespace
}  // namespace crown::render

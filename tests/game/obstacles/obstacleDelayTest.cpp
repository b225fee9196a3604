/*
 * Checks when a legacy animation starts its default clip after a per-object delay counted in game
 * time. Obstacles are built by addObstacle() and stepped in frames of 0.02 s while isPlaying() is
 * polled, so start times are known to within a frame. The cases cover several delays side by side,
 * a paused clock, a delay changed after the first frame, and objects with nothing to play.
 */
#include "game/obstacles/obstacleDelay.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/animation/Animation.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using game::obstacleDelay;

constexpr float kDt = 0.02f;

// An obstacle whose legacy animation has a looping default clip.
Animation& addObstacle(TestWorld& world, float delay, bool withDefaultClip = true) {
    auto& o = world.create("obstacle");
    auto& animation = o.add<Animation>();
    AnimationClip swing;
    swing.name = "swing";
    swing.wrap = WrapMode::Loop;
    swing.keys = {TransformKey{0.0f}, TransformKey{1.0f, Vec3(0, 0, 2)}};
    animation.addClip(swing);
    // Without this call the clip is still there but nothing is chosen to play by default, which is
    // the case the last test needs.
    if (withDefaultClip) animation.setDefaultClip("swing");
    o.add<obstacleDelay>().delay = delay;
    return animation;
}

// Game time of the first frame after which the animation plays, or -1.
double startTime(TestWorld& world, Animation& animation, float within) {
    // Gives up after within / kDt frames, so a caller picks a window that a wrong delay would
    // overrun.
    for (int i = 0; i < int(within / kDt); ++i) {
        world.frames(1, kDt);
        if (animation.isPlaying()) return world.runtime.time().time();
    }
    return -1.0;
}

TEST(DelayedObstacle, ObstaclesCreatedTogetherStartTheirDelaysApart) {
    TestWorld world;
    std::array<Animation*, 3> obstacles{&addObstacle(world, 0.0f), &addObstacle(world, 0.5f),
                                        &addObstacle(world, 1.0f)};
    std::array<double, 3> started{-1, -1, -1};
    for (int frame = 0; frame < 100; ++frame) {
        world.frames(1, kDt);
        for (int i = 0; i < 3; ++i)
            if (started[i] < 0 && obstacles[i]->isPlaying())
                started[i] = world.runtime.time().time();
    }
    ASSERT_GE(started[0], 0.0);
    EXPECT_LE(started[0], 2 * kDt);
    // A wait of 0 still lasts until the next frame, so the first gap may be a frame short.
    EXPECT_NEAR(started[1] - started[0], 0.5, kDt + 1e-4);
    // Both of these delays are above zero and fall on frames in the same way, so the gap is held
    // to a rounding error instead of a frame.
    EXPECT_NEAR(started[2] - started[1], 0.5, 1e-4);
    EXPECT_EQ(obstacles[2]->playingClip(), "swing");
}

TEST(DelayedObstacle, APausedGameHoldsTheWait) {
    TestWorld world;
    Animation& animation = addObstacle(world, 1.0f);
    world.seconds(0.5f, kDt);
    world.runtime.time().setTimeScale(0.0f);
    // These 3 s pass at time scale 0 and must not count: 0.5 + 0.4 leaves the wait at 0.9 s, and
    // 0.2 more takes it to 1.1.
    world.seconds(3.0f, kDt);
    EXPECT_FALSE(animation.isPlaying());
    world.runtime.time().setTimeScale(1.0f);
    world.seconds(0.4f, kDt);
    EXPECT_FALSE(animation.isPlaying());
    world.seconds(0.2f, kDt);
    EXPECT_TRUE(animation.isPlaying());
}

TEST(DelayedObstacle, TheDelayIsReadOnTheFirstFrameOnly) {
    TestWorld world;
    Animation& animation = addObstacle(world, 1.0f);
    world.frames(1, kDt);
    world.runtime.find("obstacle")->get<obstacleDelay>()->delay = 3.0f;
    // Had the new delay of 3 been used, the animation would still be waiting when this 2 s window
    // closed and the result would be -1.
    const double started = startTime(world, animation, 2.0f);
    EXPECT_NEAR(started, 1.0 + kDt, kDt + 1e-4);
}

TEST(DelayedObstacle, NoDefaultClipPlaysNothingQuietlyAndNoAnimationWarnsOnce) {
    TestWorld world;
    Animation& silent = addObstacle(world, 0.2f, false);
    world.create("bare").add<obstacleDelay>().delay = 0.2f;
    world.seconds(1.0f, kDt);
    EXPECT_FALSE(silent.isPlaying());
    // An Animation with no default clip is accepted silently, so the one warning belongs to
    // "bare".
    ASSERT_EQ(world.warnings(), 1);
    EXPECT_NE(world.lines.back().text.find("\"bare\" has no Animation"), std::string::npos)
        << world.lines.back().text;
}

}  // namespace
}  // namespace crown::test

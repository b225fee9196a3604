// The race's cues as the screen shows them: the player's hits and throws
// jolt the view, others' do not; strides raise dust; the player's speed zone
// and finish bring streaks and confetti.
#include <gtest/gtest.h>

#ifdef CROWN_HAS_RENDER

#include <string>

#include "app/RaceEffects.h"
#include "engine/view/Camera.h"
#include "game/common/Cues.h"
#include "render/effects/ScreenEffects.h"
#include "support/TestWorld.h"

namespace crown::app {
namespace {

using namespace crown::engine;
namespace cues = game::cues;

// The fixture holds one tagged player, one other runner and a camera. Tests raise cues through the
// runtime and read what reaches effects_, so RaceEffects itself is never called directly.
class RaceEffectsTest : public ::testing::Test {
protected:
    RaceEffectsTest() {
        player_.setTag("Player");
        other_.setTag("runner");
        camera_.setTag("MainCamera");
        camera_.add<Camera>();
        world_.frames(1);
    }
    void raise(const char* kind, SceneObject* about, Vec3 at, float amount = 0.0f) {
        // The cue's fields run kind, place, subject, amount, which is not the order of raise()'s
        // own parameters.
        world_.runtime.cues().raise({kind, at, about, amount});
    }

    // Members are built in this order: the objects need world_, and race_ needs both the runtime
    // and effects_, so it must stay last. It is then also destroyed first, while what it refers to
    // still exists.
    test::TestWorld world_;
    SceneObject& player_ = world_.create("Player", Vec3(0, 0, 0));
    SceneObject& other_ = world_.create("Runner1", Vec3(1, 0, 0));
    SceneObject& camera_ = world_.create("Camera", Vec3(0, 3, -6));
    render::ScreenEffects effects_;
    RaceEffects race_{world_.runtime, effects_};
};

TEST_F(RaceEffectsTest, EachCueRaisesItsEffectForTheRightRunner) {
    struct Case {
        const char* cue;
        SceneObject* about;
        Vec3 at;
        bool particles, jolt;
    };
    // From the camera at (0, 3, -6), near is about 8.3 units away and far about 86, so only far is
    // beyond the distance at which footstep dust shows.
    const Vec3 near(1, 1, 2), far(0, 0, 80);
    const Case cases[] = {
        {cues::kHit, &other_, near, false, false},
        {cues::kLaunch, &other_, near, false, false},
        {cues::kHit, &player_, near, true, true},
        {cues::kLaunch, &player_, near, true, true},
        {cues::kKnockDown, &other_, near, false, false},
        {cues::kKnockDown, &player_, near, true, true},
        {cues::kFootstep, &other_, near, true, false},
        {cues::kFootstep, &player_, far, false, false},  // too far from the camera to see
        {cues::kFinish, &other_, near, false, false},
        {cues::kFinish, &player_, near, true, false},
        {cues::kThrow, nullptr, near, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cue) + " about " + (c.about ? c.about->name() : "nothing"));
        // Without this, particles or flash left by one case would count for the next.
        effects_.clear();
        raise(c.cue, c.about, c.at, 5.0f);
        EXPECT_EQ(effects_.count() > 0, c.particles);
        EXPECT_EQ(effects_.flash() > 0.0f, c.jolt);
        // Particles and flash are read straight after the cue, but the shake offset is read only
        // once a frame has run.
        world_.frames(1);
        EXPECT_EQ(effects_.shakeOffset() != Vec2(0.0f), c.jolt);
    }
}

TEST_F(RaceEffectsTest, FramesAdvanceTheEffectsAndAPauseHoldsThem) {
    raise(cues::kHit, &player_, Vec3(0, 1, 0), 8.0f);
    const float flash = effects_.flash();
    // At scale zero frames still run, but game time stands still, so the flash must keep exactly
    // the same value.
    world_.runtime.time().setTimeScale(0.0f);
    world_.frames(10);
    EXPECT_EQ(effects_.flash(), flash) << "paused";
    world_.runtime.time().setTimeScale(1.0f);
    world_.seconds(1.0f);
    EXPECT_EQ(effects_.flash(), 0.0f);
    EXPECT_EQ(effects_.count(), 0u) << "the burst is over";
}

TEST_F(RaceEffectsTest, SpeedZoneStreaksFollowThePlayerForAMomentAtLeast) {
    raise(cues::kSpeedUp, &other_, Vec3(1, 0, 0));
    world_.frames(5);
    EXPECT_EQ(effects_.count(), 0u) << "another runner's zone shows nothing";
    raise(cues::kSpeedUp, &player_, Vec3(0, 0, 0));
    // The streaks must still be there five frames after the cue, not only at the moment it is
    // raised.
    world_.frames(5);
    EXPECT_GT(effects_.count(), 0u);
    // This player has no motor to say it is still in the zone: the streaks stop.
    world_.seconds(1.5f);
    EXPECT_EQ(effects_.count(), 0u);
}

}  // namespace
}  // namespace crown::app

#endif

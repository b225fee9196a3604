/*
 * Checks how the Animation component turns clip time into an object's transform, and how clips are
 * read from JSON. Most tests call advance() themselves to reach exact times, while one lets world
 * frames move the clip through the animation system. They share slide(), whose position is simply
 * twice the clip time, so the expected values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/schema/Registry.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// x goes 0 to 2 over one second.
AnimationClip slide(WrapMode wrap, Interpolation interpolation = Interpolation::Linear) {
    AnimationClip clip{"slide", wrap, interpolation, {}};
    // The last field says which channels the key drives. Here that is position alone, so the
    // rotation and scale values beside it must not reach the object.
    clip.keys.push_back({1.0f, Vec3(2, 0, 0), Vec3(0), Vec3(1), kKeyPosition});
    clip.keys.push_back({0.0f, Vec3(0, 0, 0), Vec3(0), Vec3(1), kKeyPosition});  // out of order
    return clip;
}

TEST(Animation, WrapModesMapClipTime) {
    struct Case {
        WrapMode wrap;
        float x[3];  // at 0.25 s, 1.25 s and 1.75 s
        bool playingAtEnd;
    };
    // Since x is twice the clip time, 1.25 s holds at 2 for Once, wraps to 0.25 s for Loop (0.5)
    // and runs back to 0.75 s for PingPong (1.5). At 1.75 s Loop is at 0.75 s and PingPong back at
    // 0.25 s.
    const Case cases[] = {
        {WrapMode::Once, {0.5f, 2.0f, 2.0f}, false},
        {WrapMode::Loop, {0.5f, 0.5f, 1.5f}, true},
        {WrapMode::PingPong, {0.5f, 1.5f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        TestWorld world;
        auto& anim = world.create("door").add<Animation>();
        anim.addClip(slide(c.wrap));
        anim.setDefaultClip("slide");
        ASSERT_TRUE(anim.play());
        // These are increments, not times: they add up to 0.25, 1.25 and 1.75 s.
        const float steps[] = {0.25f, 1.0f, 0.5f};
        for (int i = 0; i < 3; ++i) {
            anim.advance(steps[i]);
            EXPECT_NEAR(anim.transform().localPosition().x, c.x[i], 1e-5f)
                << "wrap " << int(c.wrap) << " step " << i;
        }
        EXPECT_EQ(anim.isPlaying(), c.playingAtEnd);
    }
}

TEST(Animation, SmoothEasesBetweenKeysAndChannelsWithoutKeysStayPut) {
    TestWorld world;
    auto& o = world.create("door");
    // The clip has no rotation keys, so this turn must survive while the position moves.
    o.transform().setLocalRotation(eulerDegrees(Vec3(0, 45, 0)));
    auto& anim = o.add<Animation>();
    anim.addClip(slide(WrapMode::Loop, Interpolation::Smooth));
    ASSERT_TRUE(anim.play("slide"));
    anim.advance(0.25f);
    // At u = 0.25 the curve gives 0.1875 - 0.03125 = 0.15625, so x is 0.3125, where linear keys
    // would give 0.5.
    EXPECT_NEAR(o.transform().localPosition().x, 2.0f * 0.15625f, 1e-5f);  // 3u² - 2u³
    EXPECT_NEAR(glm::angle(o.transform().localRotation()), 45.0f * kDegToRad, 1e-5f);
}

TEST(Animation, PlayNeedsADefaultClipWithKeysAndStopsTheOthers) {
    TestWorld world;
    auto& anim = world.create("door").add<Animation>();
    anim.addClip(slide(WrapMode::Loop));
    // A clip without keys can be added and named as the default, but play() must refuse it.
    anim.addClip(AnimationClip{"empty", WrapMode::Loop, Interpolation::Linear, {}});
    EXPECT_FALSE(anim.play());  // no default clip
    anim.setDefaultClip("missing");
    EXPECT_FALSE(anim.play());
    anim.setDefaultClip("empty");
    EXPECT_FALSE(anim.play());
    EXPECT_FALSE(anim.isPlaying());
    // After the refused plays, the animation system must not move the object either.
    world.frames(10);
    EXPECT_EQ(anim.transform().localPosition(), Vec3(0.0f));

    AnimationClip lift{"lift", WrapMode::Loop, Interpolation::Linear, {}};
    lift.keys = {{0.0f, Vec3(0), Vec3(0), Vec3(1), kKeyPosition},
                 {1.0f, Vec3(0, 4, 0), Vec3(0), Vec3(1), kKeyPosition}};
    anim.addClip(lift);
    ASSERT_TRUE(anim.play("lift"));
    anim.advance(0.5f);
    anim.setDefaultClip("slide");
    // Changing the default does not start it by itself. This play() stops lift and starts slide.
    ASSERT_TRUE(anim.play());
    EXPECT_EQ(anim.playingClip(), "slide");
    anim.advance(0.5f);
    // Had slide taken over lift's 0.5 s, it would now be at 1.0 s and wrapped round to 0.
    EXPECT_NEAR(anim.transform().localPosition().x, 1.0f, 1e-5f);  // slide from its start
    ASSERT_TRUE(anim.play());                                      // already playing: goes on
    anim.advance(0.25f);
    // The clip is at 0.75 s, giving 1.5. A restart by the second play() would have given 0.5.
    EXPECT_NEAR(anim.transform().localPosition().x, 1.5f, 1e-5f);
}

TEST(Animation, PlaysAutomaticallyOnlyWhenAsked) {
    for (bool automatic : {false, true}) {
        TestWorld world;
        auto& anim = world.create("door").add<Animation>();
        anim.addClip(slide(WrapMode::Loop));
        anim.setDefaultClip("slide");
        if (automatic) anim.setPlayAutomatically(true);
        world.frames(15, 1.0f / 60.0f);  // advanced by the animation system
        EXPECT_EQ(anim.isPlaying(), automatic);
        // Fifteen frames of 1/60 s make 0.25 s, so x is 0.5. The tolerance leaves room for
        // rounding in the added steps.
        EXPECT_NEAR(anim.transform().localPosition().x, automatic ? 0.5f : 0.0f, 1e-4f);
    }
}

TEST(Animation, ClipsReadFromSceneDataOrFailWithTheirPlace) {
    // Decoding asks for a context that can look up objects and prefabs. A clip refers to neither,
    // so one that finds nothing is enough.
    struct NoScene : ResolveContext {
        SceneObject* object(std::string_view) override { return nullptr; }
        PrefabRef prefab(std::string_view) override { return nullptr; }
    } ctx;
    AnimationClip clip;
    auto ok = FieldCodec<AnimationClip>::decode(Json::parse(R"({"name": "spin", "wrap": "pingPong",
        "interpolation": "smooth", "keys": [{"time": 2, "rotation": [0, 360, 0]}, {"time": 0, "rotation": [0, 0, 0], "scale": [1, 1, 1]}]})"),
                                                clip, ctx);
    ASSERT_EQ(ok, "");
    EXPECT_EQ(clip.wrap, WrapMode::PingPong);
    EXPECT_EQ(clip.interpolation, Interpolation::Smooth);
    ASSERT_EQ(clip.keys.size(), 2u);
    // The JSON lists the key at 2 s first, so finding rotation and scale here shows that decoding
    // sorts the keys by time.
    EXPECT_EQ(clip.keys[0].channels, kKeyRotation | kKeyScale);
    // The angle stays at 360 degrees. Reduced to 0, it would equal the first key and the full turn
    // would be lost.
    EXPECT_EQ(clip.keys[1].rotation.y, 360.0f);
    // What encode writes must be accepted by decode, including the channels that a key leaves out.
    EXPECT_EQ(FieldCodec<AnimationClip>::decode(FieldCodec<AnimationClip>::encode(clip), clip, ctx),
              "");

    // Each error starts with the clip's name and the JSON path of the bad value. Without a name,
    // it starts with "clip:" alone.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"name": "a", "wrap": "bounce"})", "clip \"a\": /wrap: "},
        {R"({"name": "a", "keys": [{"time": -1}]})", "clip \"a\": /keys/0/time: "},
        {R"({"name": "a", "keys": [{"time": 0, "position": [1, 2]}]})",
         "clip \"a\": /keys/0/position: "},
        {R"({"name": "a", "keys": [{"time": 0, "pos": [1, 2, 3]}]})",
         "clip \"a\": /keys/0/pos: unknown key \"pos\""},
        {R"({"wrap": "loop"})", "clip: missing \"name\""},
    };
    for (auto [json, prefix] : bad) {
        // Decoding works on a filled copy, so the check below can tell that a failed read leaves
        // the old name in place.
        AnimationClip untouched = clip;
        auto error = FieldCodec<AnimationClip>::decode(Json::parse(json), untouched, ctx);
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        EXPECT_EQ(untouched.name, "spin");
    }
    // The component offers its default clip to buttons and notifications.
    const TypeInfo* type = Registry::global().find("Animation");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->operation("play"), nullptr);
    EXPECT_NE(type->field("clips"), nullptr);
}

}  // namespace
}  // namespace crown::test

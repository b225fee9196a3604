// The obstacles as a scene file sets them up: settings by name, a ball
// template that removes its copies, delayed clips.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/physics/RigidBody.h"
#include "support/SceneText.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

constexpr const char* kBall = R"({
  "name": "Ball",
  "components": [
    {"type": "SphereCollider", "radius": 0.3},
    {"type": "RigidBody"},
    {"type": "DestroyAfter", "lifetime": 2.5}
  ]
})";

constexpr const char* kScene = R"({"objects": [
  {"name": "Thrower", "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0]},
   "components": [{"type": "obstacleShooter", "ball": "Ball", "delay": 1, "force": 4,
                   "mass": 6, "spawnOffset": [0, 0, 1]}]},
  {"name": "Swing",
   "components": [
     {"type": "Animation", "defaultClip": "swing",
      "clips": [{"name": "swing", "wrap": "loop",
                 "keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 1, "position": [0, 0, 2]}]}]},
     {"type": "obstacleDelay", "delay": 1.5}]}
]})";

TEST(ObstacleScene, ThrowersAndDelayedObstaclesRunFromTheirSceneSettings) {
    TempAssets assets;
    assets.write("prefabs/Ball.json", kBall);
    AssetLibrary library{assets.dir()};
    TestWorld world;
    ASSERT_EQ(buildSceneText(world.runtime, library, kScene), "");

    auto balls = [&] {
        std::vector<SceneObject*> found;
        for (SceneObject* o : world.runtime.objects())
            if (o->name() == "Ball") found.push_back(o);
        return found;
    };
    auto* swing = world.runtime.find("Swing")->get<Animation>();

    world.seconds(1.1f, 0.02f);
    ASSERT_EQ(balls().size(), 1u);
    RigidBody* body = balls()[0]->get<RigidBody>();
    EXPECT_FLOAT_EQ(body->mass(), 6.0f);
    EXPECT_NEAR(body->velocity().x, 4.0f, 1e-3f);
    EXPECT_NEAR(balls()[0]->transform().position().z, 0.0f, 1e-3f);
    EXPECT_FALSE(swing->isPlaying());

    world.seconds(0.5f, 0.02f);
    EXPECT_TRUE(swing->isPlaying());

    // Thrown every second from 1 s on, each copy gone 2.5 s after it was made:
    // at 5.3 s the copies from 3, 4 and 5 s are left.
    world.seconds(3.7f, 0.02f);
    EXPECT_EQ(balls().size(), 3u);
    EXPECT_EQ(world.warnings(), 0);
}

}  // namespace
}  // namespace crown::test

// A bar that slides into a standing runner, or a ball thrown at it: struck
// hard, its puppet goes limp, loses its balance and, a second later, is
// pinned again and gets up; a bar that only nudges it leaves it standing.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetLibrary.h"
#include "engine/physics/RigidBody.h"
#include "engine/puppet/BalanceBehaviour.h"
#include "engine/puppet/PuppetController.h"
#include "game/obstacles/KnockDown.h"
#include "support/SceneText.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// A kinematic bar at knee height that crosses 6 m in `seconds`, through the runner.
std::string bar(float seconds) {
    return R"({"name": "Obstacle", "layer": 11, "transform": {"position": [-3, 0.6, 0]}, "components": [
    {"type": "BoxCollider", "size": [0.4, 0.4, 3]},
    {"type": "RigidBody", "isKinematic": true, "useGravity": false},
    {"type": "Animation", "defaultClip": "slide", "playAutomatically": true, "clips": [
      {"name": "slide", "wrap": "once", "keys": [
        {"time": 0, "position": [-3, 0.6, 0]}, {"time": )" +
           std::to_string(seconds) + R"(, "position": [3, 0.6, 0]}]}]}]},)";
}

// A thrower's ball, launched at the runner's chest by the test.
constexpr const char* kBall =
    R"({"name": "Obstacle", "layer": 12, "transform": {"position": [-2, 1.3, 0]},
   "components": [{"type": "SphereCollider", "radius": 0.3}, {"type": "RigidBody", "mass": 3, "sweep": "always"}]},)";

std::string scene(const std::string& obstacle) {
    return R"({"objects": [
  {"name": "Ground", "layer": 8, "transform": {"position": [0, -0.5, 0]},
   "components": [{"type": "BoxCollider", "size": [60, 1, 20]}]},
  )" + obstacle +
           R"(
  {"name": "Runner", "children": [
    {"name": "Character", "layer": 9, "components": [
      {"type": "CapsuleCollider", "height": 1.8, "radius": 0.35, "center": [0, 0.9, 0]},
      {"type": "RigidBody", "mass": 60, "lockRotationX": true, "lockRotationY": true, "lockRotationZ": true},
      {"type": "Animator"},
      {"type": "KnockDown", "puppet": "Runner/Puppet", "knockImpulse": 10, "knockSpeed": 3.5}]},
    {"name": "Puppet", "layer": 10, "components": [
      {"type": "PuppetController", "target": "Runner/Character"},
      {"type": "BalanceBehaviour",
       "onLoseBalance": [{"object": "Runner/Puppet", "component": "PuppetBalanceRelay", "operation": "OnLoseBalance"}],
       "onRegainBalance": [{"object": "Runner/Puppet", "component": "PuppetBalanceRelay", "operation": "onRegainBalance"}]},
      {"type": "PuppetBalanceRelay", "puppet": "Runner/Puppet"}]}]}
]})";
}

TEST(KnockDownTest, AHardHitKnocksThePuppetDownAndItGetsUpALightOneDoesNot) {
    struct Case {
        const char* what;
        std::string obstacle;
        float launch;  // m/s given to a ball along +x
        bool knocked;
    };
    const Case cases[] = {{"bar at 4 m/s", bar(1.5f), 0.0f, true},
                          {"bar at 1 m/s", bar(6.0f), 0.0f, false},
                          {"ball at 7 m/s", kBall, 7.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempAssets assets;
        AssetLibrary library{assets.dir()};
        TestWorld world;
        ASSERT_EQ(buildSceneText(world.runtime, library, scene(c.obstacle)), "");
        if (c.launch > 0.0f)
            world.runtime.find("Obstacle")->get<RigidBody>()->setVelocity(Vec3(c.launch, 0, 0));
        auto* knock = world.runtime.find("Runner/Character")->get<game::KnockDown>();
        auto* puppet = world.runtime.find("Runner/Puppet")->get<PuppetController>();
        auto* balance = world.runtime.find("Runner/Puppet")->get<BalanceBehaviour>();

        bool limpAndLost = false, everLimp = false;
        for (int i = 0; i < 150; ++i) {  // 3 s: the obstacle meets the runner
            world.frames(1, 0.02f);
            everLimp = everLimp || puppet->pinWeight() < 1.0f;
            limpAndLost = limpAndLost ||
                          (knock->down() && puppet->pinWeight() == 0.0f && !balance->balanced());
        }
        EXPECT_EQ(limpAndLost, c.knocked);
        EXPECT_EQ(everLimp, c.knocked);

        // Up again: pinned and balanced, the hips back where the pose puts them.
        world.seconds(3.0f, 0.02f);
        EXPECT_FALSE(knock->down());
        EXPECT_EQ(puppet->pinWeight(), 1.0f);
        EXPECT_TRUE(balance->balanced());
        EXPECT_LT(glm::distance(puppet->muscleBody(Bone::Hips)->position(),
                                puppet->targetPlacement(Bone::Hips).position),
                  0.1f);
        EXPECT_EQ(world.warnings(), 0);
    }
}

}  // namespace
}  // namespace crown::test

// A bar that slides into a standing runner: struck hard, its puppet goes
// limp, loses its balance and, a second later, is pinned again and gets up;
// a bar that only nudges it leaves the puppet standing.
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

std::string scene(float barSeconds) {
    return R"({"objects": [
  {"name": "Ground", "layer": 8, "transform": {"position": [0, -0.5, 0]},
   "components": [{"type": "BoxCollider", "size": [60, 1, 20]}]},
  {"name": "Bar", "layer": 11, "transform": {"position": [-3, 0.6, 0]}, "components": [
    {"type": "BoxCollider", "size": [0.4, 0.4, 3]},
    {"type": "RigidBody", "isKinematic": true, "useGravity": false},
    {"type": "Animation", "defaultClip": "slide", "playAutomatically": true, "clips": [
      {"name": "slide", "wrap": "once", "keys": [
        {"time": 0, "position": [-3, 0.6, 0]}, {"time": )" +
           std::to_string(barSeconds) + R"(, "position": [3, 0.6, 0]}]}]}]},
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

TEST(KnockDownTest, AHardBarStrikeKnocksThePuppetDownAndItGetsUpALightOneDoesNot) {
    struct Case {
        float barSeconds;  // to cross 6 m
        bool knocked;
    };
    for (const Case c : {Case{1.5f, true}, Case{6.0f, false}}) {
        SCOPED_TRACE(c.barSeconds);
        TempAssets assets;
        AssetLibrary library{assets.dir()};
        TestWorld world;
        ASSERT_EQ(buildSceneText(world.runtime, library, scene(c.barSeconds)), "");
        auto* knock = world.runtime.find("Runner/Character")->get<game::KnockDown>();
        auto* puppet = world.runtime.find("Runner/Puppet")->get<PuppetController>();
        auto* balance = world.runtime.find("Runner/Puppet")->get<BalanceBehaviour>();

        bool limpAndLost = false, everLimp = false;
        for (int i = 0; i < 150; ++i) {  // 3 s: the bar sweeps through the runner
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

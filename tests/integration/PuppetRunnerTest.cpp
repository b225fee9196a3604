// A runner's puppet wired up the way a scene does it: a push pad throws it,
// it goes limp, loses its balance (the relay lowers the arms layer), and is
// pinned back to its running character a second later, regaining its balance,
// and follows the character's poses again limb by limb.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/physics/RigidBody.h"
#include "engine/puppet/BalanceBehaviour.h"
#include "engine/puppet/PuppetController.h"
#include "support/SceneText.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
   "components": [{"type": "BoxCollider", "size": [20, 1, 80]}]},
  {"name": "Pad", "tag": "jumpObstacle", "transform": {"position": [0, 1, 4]},
   "components": [{"type": "BoxCollider", "size": [4, 2, 1], "isTrigger": true}]},
  {"name": "Runner", "children": [
    {"name": "Character", "components": [{"type": "Animator"}]},
    {"name": "Puppet",
     "components": [
       {"type": "PuppetController", "target": "Runner/Character"},
       {"type": "BalanceBehaviour",
        "onLoseBalance": [{"object": "Runner/Puppet", "component": "PuppetBalanceRelay", "operation": "OnLoseBalance"}],
        "onRegainBalance": [{"object": "Runner/Puppet", "component": "PuppetBalanceRelay", "operation": "onRegainBalance"}]},
       {"type": "PuppetBalanceRelay", "puppet": "Runner/Puppet"}],
     "children": [{"name": "hips", "components": [{"type": "jumpScript"}]}]}]}
]})";

TEST(PuppetRunner, APushPadThrowsThePuppetWhichIsPinnedBackAndRegainsItsBalance) {
    TempAssets assets;
    AssetLibrary library{assets.dir()};
    TestWorld world;
    ASSERT_EQ(buildSceneText(world.runtime, library, kScene), "");

    auto* puppet = world.runtime.find("Runner/Puppet")->get<PuppetController>();
    auto* balance = world.runtime.find("Runner/Puppet")->get<BalanceBehaviour>();
    auto* animator = world.runtime.find("Runner/Character")->get<Animator>();
    ASSERT_EQ(puppet->muscleObject(Bone::Hips), world.runtime.find("Runner/Puppet/hips"));
    animator->setFloat("Forward", 1.0f);  // runs at 6 m/s into the pad at z = 4

    float highest = 0.0f;
    bool sawLimpAndLost = false;
    for (int i = 0; i < 60; ++i) {  // 1.2 s
        world.frames(1, 0.02f);
        highest = std::max(highest, puppet->muscleBody(Bone::Hips)->position().y);
        sawLimpAndLost = sawLimpAndLost || (puppet->pinWeight() == 0.0f && !balance->balanced() &&
                                            animator->layerWeight(1) == 0.0f);
    }
    EXPECT_GE(world.count(" jump obstacle entered"), 1);
    EXPECT_GT(highest, 3.0f);  // thrown well above standing height
    EXPECT_TRUE(sawLimpAndLost);

    world.seconds(3.0f, 0.02f);
    EXPECT_EQ(puppet->pinWeight(), 1.0f);
    EXPECT_TRUE(balance->balanced());
    EXPECT_EQ(animator->layerWeight(1), 1.0f);
    auto worstLimb = [&] {
        float worst = 0.0f;
        for (Bone b : PuppetController::muscleBones())
            worst = std::max(worst, glm::distance(puppet->muscleBody(b)->position(),
                                                  puppet->targetPlacement(b).position));
        return worst;
    };
    EXPECT_LT(worstLimb(), 0.15f) << "every limb back in the run";

    // Stopped, it stands as the character does: arms down by its sides.
    animator->setFloat("Forward", 0.0f);
    world.seconds(1.0f, 0.02f);
    EXPECT_LT(worstLimb(), 0.05f);
    for (auto [upper, lower] :
         {std::pair{Bone::UpperArmL, Bone::LowerArmL}, std::pair{Bone::UpperArmR, Bone::LowerArmR}})
        EXPECT_LT(puppet->muscleBody(lower)->position().y,
                  puppet->muscleBody(upper)->position().y - 0.2f)
            << boneName(lower) << " hangs below " << boneName(upper);
    EXPECT_EQ(world.warnings(), 0);
}

}  // namespace
}  // namespace crown::test

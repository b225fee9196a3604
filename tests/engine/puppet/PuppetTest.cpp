#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/physics/Joint.h"
#include "engine/puppet/BalanceBehaviour.h"
#include "engine/puppet/PuppetController.h"
#include "engine/schema/Registry.h"
#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

// A character to follow and a puppet that follows it, on a wide floor.
struct PuppetScene : PhysicsScene {
    SceneObject& floor = box("floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 200));
    SceneObject& character = create("character");
    Animator& animator = character.add<Animator>();
    SceneObject& puppetObject = create("puppet");
    PuppetController& puppet = puppetObject.add<PuppetController>();

    PuppetScene() { puppet.setTarget(&character); }

    // Worst distance from each body part to where the target pose puts it.
    float worstError() const {
        float worst = 0.0f;
        for (Bone b : PuppetController::muscleBones())
            worst = std::max(worst, glm::distance(puppet.muscleBody(b)->position(),
                                                  puppet.targetPlacement(b).position));
        return worst;
    }
    // Worst angle, degrees, between a body part's rotation and its target's.
    float worstTurn() const {
        float worst = 0.0f;
        for (Bone b : PuppetController::muscleBones()) {
            const Quat d =
                puppet.muscleBody(b)->rotation() * glm::inverse(puppet.targetPlacement(b).rotation);
            worst = std::max(worst, glm::angle(d.w < 0 ? -d : d) * kRadToDeg);
        }
        return worst;
    }
    float lowestPart() const {
        float y = 1e9f;
        for (Bone b : PuppetController::muscleBones())
            y = std::min(y, puppet.muscleBody(b)->position().y);
        return y;
    }
    Vec3 hips() const { return puppet.muscleBody(Bone::Hips)->position(); }
};

TEST(Puppet, BuildsJoinedBodyPartsAsChildrenAndKeepsOnesTheSceneDeclared) {
    PhysicsScene world;
    auto& character = world.create("character", Vec3(2, 0, 3));
    character.add<Animator>();
    auto& puppetObject = world.create("puppet");
    // A scene's body part, declared ahead with a component of its own on it.
    auto& declared = world.create("hips", Vec3(0), &puppetObject.transform());
    auto& puppet = puppetObject.add<PuppetController>();
    EXPECT_TRUE(puppet.muscles().empty());
    puppet.setTarget(&character);
    world.steps(1);

    ASSERT_EQ(puppet.muscles().size(), 11u);
    EXPECT_EQ(puppet.muscleObject(Bone::Hips), &declared);
    EXPECT_EQ(puppet.targetAnimator(), character.get<Animator>());
    int joints = 0;
    for (const auto& m : puppet.muscles()) {
        SceneObject* part = m.object.get();
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->parent(), &puppetObject);
        EXPECT_EQ(part->name(), boneName(m.bone));
        EXPECT_NE(part->get<RigidBody>(), nullptr);
        EXPECT_NE(part->get<Collider>(), nullptr);
        joints += part->get<Joint>() != nullptr;
    }
    EXPECT_EQ(joints, 10);  // all but the hips
    // Built standing where the target stands.
    EXPECT_LT(
        glm::distance(declared.transform().position(), puppet.targetPlacement(Bone::Hips).position),
        0.05f);
    // The body part's components find their puppet above them.
    EXPECT_EQ(declared.getInParent<PuppetController>(), &puppet);
}

TEST(Puppet, FullyPinnedItTracksARunningTarget) {
    PuppetScene s;
    s.animator.setFloat("Forward", 1.0f);  // root motion carries the character at 6 m/s
    s.steps(50);
    float worst = 0.0f, hips = 0.0f, turn = 0.0f;
    for (int i = 0; i < 100; ++i) {
        s.steps(1);
        worst = std::max(worst, s.worstError());
        turn = std::max(turn, s.worstTurn());
        hips =
            std::max(hips, glm::distance(s.hips(), s.puppet.targetPlacement(Bone::Hips).position));
    }
    EXPECT_GT(s.character.transform().position().z, 10.0f);
    // The lag docs/animation.md quotes.
    EXPECT_LT(hips, 0.02f);
    EXPECT_LT(worst, 0.1f);
    EXPECT_LT(turn, 15.0f);
}

TEST(Puppet, UnpinnedItFallsLimp) {
    PuppetScene s;
    s.steps(25);
    EXPECT_LT(s.worstError(), 0.1f);
    s.puppet.setPinWeight(0.0f);
    s.steps(150);
    EXPECT_LT(s.hips().y, 0.4f);       // down on the floor
    EXPECT_GT(s.lowestPart(), -0.1f);  // not through it
    EXPECT_GT(s.worstError(), 0.5f);
}

TEST(Puppet, AnUpwardForceOnOnePartLiftsTheWholePuppet) {
    PuppetScene s;
    s.steps(10);
    s.puppet.setPinWeight(0.0f);
    const float before = s.lowestPart();
    s.puppet.muscleBody(Bone::Chest)->addForce(Vec3(0, 50000, 0));
    s.steps(15);
    EXPECT_GT(s.lowestPart(), before + 1.0f);
    // Held together by its joints.
    EXPECT_LT(glm::distance(s.puppet.muscleBody(Bone::LowerLegL)->position(), s.hips()), 1.2f);
    EXPECT_LT(glm::distance(s.puppet.muscleBody(Bone::Head)->position(), s.hips()), 1.0f);
}

// Counts the notifications wired to it by name.
class BalanceListener : public Component {
public:
    int lost = 0, regained = 0;
};
void describe(Schema<BalanceListener>& s) {
    s.operation("lost", [](BalanceListener& l) { ++l.lost; });
    s.operation("regained", [](BalanceListener& l) { ++l.regained; });
}
CROWN_COMPONENT(BalanceListener);

TEST(Puppet, BalanceNotificationsCallTheWiredOperations) {
    PuppetScene s;
    auto& balance = s.puppetObject.add<BalanceBehaviour>();
    auto& listener = s.create("listener").add<BalanceListener>();
    balance.onLoseBalance.push_back({listener.object().ref(), "BalanceListener", "lost"});
    balance.onRegainBalance.push_back({listener.object().ref(), "BalanceListener", "regained"});
    EXPECT_EQ(balance.puppet(), &s.puppet);

    s.steps(25);
    EXPECT_TRUE(balance.balanced());
    s.puppet.setPinWeight(0.0f);
    s.puppet.muscleBody(Bone::Hips)->addForce(Vec3(0, 50000, 0));
    s.steps(50);
    EXPECT_FALSE(balance.balanced());
    EXPECT_EQ(listener.lost, 1);
    EXPECT_EQ(listener.regained, 0);

    s.puppet.setPinWeight(1.0f);
    s.steps(150);
    EXPECT_TRUE(balance.balanced());
    EXPECT_EQ(listener.lost, 1);
    EXPECT_EQ(listener.regained, 1);
}

TEST(Puppet, PinnedTightlyItKeepsItsBalanceAndAPuppetWithoutTargetWarnsOnce) {
    PuppetScene s;
    auto& balance = s.puppetObject.add<BalanceBehaviour>();
    s.animator.setFloat("Forward", 1.0f);
    s.steps(100);
    EXPECT_TRUE(balance.balanced());

    PhysicsScene lone;
    auto& p = lone.create("puppet").add<PuppetController>();
    lone.steps(5);
    EXPECT_TRUE(p.muscles().empty());
    EXPECT_EQ(lone.warnings(), 1);
}

}  // namespace
}  // namespace crown::test

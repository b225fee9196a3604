/*
 * Checks that balance notifications switch the weight of the target's second animator layer: a
 * loss sets it to 0 and a regain to 1. A fixture links relay, balance behaviour, controller and
 * target, and the tests reach the relay by operation name, through a binding or by direct call.
 * The result is read from the target's Animator, although the relay is given just a reference to
 * the balance behaviour.
 */
#include "game/obstacles/PuppetBalanceRelay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/puppet/BalanceBehaviour.h"
#include "engine/puppet/PuppetController.h"
#include "engine/schema/OperationBinding.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using game::PuppetBalanceRelay;

// A puppet following a target character, its balance behaviour and the relay.
struct RelayScene {
    RelayScene() {
        auto& target = world.create("target");
        animator = &target.add<Animator>();
        auto& puppetObject = world.create("puppet", Vec3(3, 0, 0));
        puppet = &puppetObject.add<PuppetController>();
        puppet->setTarget(&target);
        balance = &puppetObject.add<BalanceBehaviour>();
        relay = &puppetObject.add<PuppetBalanceRelay>();
        relay->puppet = puppetObject.ref(balance);
        // One frame runs before the weight is set, so nothing done at start-up can overwrite the
        // 0.5, which differs from both values the relay writes and so reveals a write.
        world.frames(1);
        animator->setLayerWeight(1, 0.5f);  // what the scene set up
    }
    TestWorld world;
    Animator* animator = nullptr;
    PuppetController* puppet = nullptr;
    BalanceBehaviour* balance = nullptr;
    PuppetBalanceRelay* relay = nullptr;
};

TEST(BalanceRelay, TheUpperLayerFollowsTheLastNotification) {
    struct Case {
        std::vector<const char*> calls;
        float weight;
    };
    // Losses are not counted: two losses and one regain still give 1, because the latest call
    // decides.
    for (const Case& c :
         {Case{{"OnLoseBalance"}, 0.0f}, Case{{"OnLoseBalance", "OnLoseBalance"}, 0.0f},
          Case{{"OnLoseBalance", "OnLoseBalance", "onRegainBalance"}, 1.0f},
          Case{{"onRegainBalance"}, 1.0f}}) {
        RelayScene s;
        const ComponentType* type = s.relay->type();
        ASSERT_NE(type, nullptr);
        for (const char* call : c.calls) {
            ASSERT_NE(type->operation(call), nullptr) << call;
            (*type->operation(call))(*s.relay);
        }
        EXPECT_EQ(s.animator->layerWeight(1), c.weight) << c.calls.size();
        // Layer 0 is read too, so a relay that faded the whole animator would fail.
        EXPECT_EQ(s.animator->layerWeight(0), 1.0f);
    }
}

TEST(BalanceRelay, WiredToTheBalanceNotificationsByName) {
    RelayScene s;
    OperationBinding lose{s.relay->object().ref(), "PuppetBalanceRelay", "OnLoseBalance"};
    OperationBinding regain{s.relay->object().ref(), "PuppetBalanceRelay", "onRegainBalance"};
    lose.invoke(s.world.log);
    EXPECT_EQ(s.animator->layerWeight(1), 0.0f);
    regain.invoke(s.world.log);
    EXPECT_EQ(s.animator->layerWeight(1), 1.0f);
    EXPECT_EQ(s.world.warnings(), 0);
}

TEST(BalanceRelay, WithoutAPuppetItWarnsOnceAndChangesNothing) {
    RelayScene s;
    s.relay->puppet.reset();
    s.relay->OnLoseBalance();
    s.relay->onRegainBalance();
    EXPECT_EQ(s.animator->layerWeight(1), 0.5f);
    // Both calls find no puppet, yet they share a single warning.
    ASSERT_EQ(s.world.warnings(), 1);
    EXPECT_NE(s.world.lines.back().text.find("PuppetBalanceRelay on \"puppet\""),
              std::string::npos);
}

}  // namespace
}  // namespace crown::test

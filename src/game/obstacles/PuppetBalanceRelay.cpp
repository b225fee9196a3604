/*
 * Turns two balance notifications into a weight of 0 or 1 for one animation layer. Both operations
 * go through setUpperLayerWeight(), which walks from the balance behaviour to its puppet and on to
 * the target animator afresh on each call. No pointer is kept between calls; the only state is the
 * flag that limits the warning.
 */
#include "game/obstacles/PuppetBalanceRelay.h"

#include "engine/animation/Animator.h"
#include "engine/puppet/BalanceBehaviour.h"
#include "engine/puppet/PuppetController.h"
#include "engine/schema/Registry.h"

namespace crown::game {

using namespace crown::engine;

namespace {
constexpr int kUpperLayer = 1;  // layer 0 is the base layer
}  // namespace

void PuppetBalanceRelay::OnLoseBalance() {
    setUpperLayerWeight(0.0f);
}

void PuppetBalanceRelay::onRegainBalance() {
    setUpperLayerWeight(1.0f);
}

void PuppetBalanceRelay::setUpperLayerWeight(float weight) {
    BalanceBehaviour* balance = puppet.get();
    PuppetController* controller = balance ? balance->puppet() : nullptr;
    Animator* animator = controller ? controller->targetAnimator() : nullptr;
    if (animator) {
        animator->setLayerWeight(kUpperLayer, weight);
        return;
    }
    // A null at any link of the chain ends here. The flag is not cleared by a later success, so
    // the component warns once at most.
    if (!warned_)
        warn(" reaches no target animation through its puppet; balance changes are not relayed");
    warned_ = true;
}

void describe(Schema<PuppetBalanceRelay>& s) {
    s.setting("puppet", &PuppetBalanceRelay::puppet);
    s.setting("controllerHandler", &PuppetBalanceRelay::controllerHandler);
    s.operation("OnLoseBalance", &PuppetBalanceRelay::OnLoseBalance);
    s.operation("onRegainBalance", &PuppetBalanceRelay::onRegainBalance);
}

CROWN_COMPONENT(PuppetBalanceRelay);

}  // namespace crown::game

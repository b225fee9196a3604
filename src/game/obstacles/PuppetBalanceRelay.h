#pragma once
// Sits beside a puppet's balance behaviour, whose notifications the scene
// wires to the two operations: the second layer of the puppet's target
// animation is switched off while the puppet has lost its balance.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace crown::engine {
class BalanceBehaviour;
}

namespace crown::game {

class PuppetBalanceRelay : public engine::Component {
public:
    engine::Ref<engine::BalanceBehaviour> puppet;
    engine::Ref<engine::Component> controllerHandler;  // kept for the scenes; not used

    void OnLoseBalance();
    void onRegainBalance();

private:
    void setUpperLayerWeight(float weight);
    bool warned_ = false;
};

}  // namespace crown::game

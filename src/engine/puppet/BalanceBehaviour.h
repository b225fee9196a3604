#pragma once
// Watches a puppet: raises "lost balance" when it is knocked far from its
// target, "regained balance" once it has been close again for a while. Each
// notification calls the operations a scene wired to it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/schema/OperationBinding.h"

namespace crown::engine {

class PuppetController;

class BalanceBehaviour : public Component {
public:
    // The `puppet` setting, else the controller on this object or an ancestor.
    PuppetController* puppet() const;
    bool balanced() const { return balanced_; }

    std::vector<OperationBinding> onLoseBalance;
    std::vector<OperationBinding> onRegainBalance;

protected:
    void fixedUpdate() override;

private:
    friend void describe(Schema<BalanceBehaviour>&);
    // Whether the hips are far from where the target pose puts them.
    bool knockedOff(const PuppetController& puppet) const;

    Ref<PuppetController> puppet_;
    float lostDistance_ = 0.6f;  // hips this far from the target's hips
    float lostAngle_ = 60.0f;    // or tilted past this many degrees
    float lowPinWeight_ = 0.5f;  // balance is lost only while the pin weight is at most this
    float regainTime_ = 0.5f;    // close again for this long
    bool balanced_ = true;
    float closeFor_ = 0.0f;
};

}  // namespace crown::engine

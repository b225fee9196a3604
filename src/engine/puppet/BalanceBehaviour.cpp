/*
 * Compares the puppet's hips with the target pose each fixed step and switches between balanced
 * and not balanced. Losing balance takes one step of being off with a low pin weight; regaining it
 * takes an unbroken spell of being close, whatever the pin weight.
 */
#include "engine/puppet/BalanceBehaviour.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "engine/puppet/PuppetController.h"
#include "engine/schema/Schema.h"

namespace crown::engine {

PuppetController* BalanceBehaviour::puppet() const {
    // A filled setting is used even if it yields null; ancestors are searched only when it is
    // empty.
    if (!puppet_.empty()) return puppet_.get();
    return getInParent<PuppetController>();
}

bool BalanceBehaviour::knockedOff(const PuppetController& puppet) const {
    const RigidBody* hips = puppet.muscleBody(Bone::Hips);
    if (!hips) return false;
    const auto goal = puppet.targetPlacement(Bone::Hips);
    if (glm::distance(hips->position(), goal.position) > lostDistance_) return true;
    const Vec3 up = hips->rotation() * Vec3(0, 1, 0);
    const Vec3 goalUp = goal.rotation * Vec3(0, 1, 0);
    // Compares up axes only, so turning about the vertical is no tilt. Rounding can push the dot
    // product past 1, where acos gives NaN, hence the clamp.
    const float tilt = std::acos(std::clamp(glm::dot(up, goalUp), -1.0f, 1.0f)) * kRadToDeg;
    return tilt > lostAngle_;
}

void BalanceBehaviour::fixedUpdate() {
    PuppetController* p = puppet();
    if (!p || p->muscles().empty()) return;
    const bool off = knockedOff(*p);
    if (balanced_) {
        if (off && p->pinWeight() <= lowPinWeight_) {
            balanced_ = false;
            closeFor_ = 0.0f;
            // The state is set first, so operations see the new one; looping over a copy lets them
            // change the list.
            for (const auto& b : std::vector(onLoseBalance)) b.invoke(runtime().log());
        }
        return;
    }
    closeFor_ = off ? 0.0f : closeFor_ + runtime().time().fixedDeltaTime();
    // The small margin absorbs rounding in the summed steps.
    if (closeFor_ + 1e-6f >= regainTime_) {
        balanced_ = true;
        for (const auto& b : std::vector(onRegainBalance)) b.invoke(runtime().log());
    }
}

void describe(Schema<BalanceBehaviour>& s) {
    s.setting("puppet", &BalanceBehaviour::puppet_);
    s.setting("lostDistance", &BalanceBehaviour::lostDistance_);
    s.setting("lostAngle", &BalanceBehaviour::lostAngle_);
    s.setting("lowPinWeight", &BalanceBehaviour::lowPinWeight_);
    s.setting("regainTime", &BalanceBehaviour::regainTime_);
    s.setting("onLoseBalance", &BalanceBehaviour::onLoseBalance);
    s.setting("onRegainBalance", &BalanceBehaviour::onRegainBalance);
    s.state("balanced", &BalanceBehaviour::balanced_);
}

CROWN_COMPONENT(BalanceBehaviour);

}  // namespace crown::engine

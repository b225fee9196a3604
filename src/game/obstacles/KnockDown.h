#pragma once
// Sits on a runner's character beside its RigidBody. A hard hit by something
// that moves (a bar, a wall, a ball: another body) knocks the runner's puppet
// down the way a push pad throws it: it loses its pins, falls as a ragdoll,
// loses its balance and, `downTime` later, is pinned again and gets up.
//
// A hit is hard when the contact, in one physics step, takes at least
// `knockImpulse` and closes the two bodies' speed toward each other by at
// least `knockSpeed`: a 3 kg ball at 7 m/s does, a bar brushing by at 1 m/s
// does not. Standing on the ground or against a rail is no hit: they have
// no body.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace crown::engine {
class PuppetController;
}

namespace crown::game {

class KnockDown : public engine::Component {
public:
    engine::Ref<engine::PuppetController> puppet;
    float knockImpulse = 10.0f;  // N·s in one step
    float knockSpeed = 3.5f;     // m/s of closing speed the step takes out
    float downTime = 1.0f;       // seconds limp before the pins come back

    bool down() const { return down_; }

protected:
    void start() override;
    void onImpact(const engine::Impact& impact) override;

private:
    friend void describe(engine::Schema<KnockDown>&);
    engine::Routine getUp();
    bool down_ = false;
};

}  // namespace crown::game

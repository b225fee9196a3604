#pragma once
// Sits on a body part of a ragdoll puppet. Entering a push pad lets the whole
// puppet go limp (the launch cue, about the puppet's runner), pushes the body
// part with a fixed force and, one second later, pins the puppet to its
// animation again.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace crown::engine {
class PuppetController;
class RigidBody;
}  // namespace crown::engine

namespace crown::game {

class jumpScript : public engine::Component {
public:
    engine::Vec3 pushForce{0.0f, 50000.0f, 0.0f};  // world axes, added as a plain force

    // Makes the routine that pins the puppet fully again after 1 s.
    engine::Routine resetPinWeight();

protected:
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    friend void describe(engine::Schema<jumpScript>&);

    engine::Ref<engine::RigidBody> body;
    engine::Ref<engine::PuppetController> puppetController;
};

}  // namespace crown::game

#pragma once
// Sits on a thrown ball beside its sphere and body. The first time the ball
// meets a runner (a collider on `runnerLayers`: the runner's capsule or a part
// of its ragdoll) it raises the hit cue about that runner, at the ball. Before
// each physics step it sweeps the ball's sphere along the step's travel, so it
// sees the contact the step is about to make: a ball that flies, bounces or
// rolls into a runner. A runner running into a ball that lies still is no hit.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/LayerMask.h"

namespace crown::engine {
class RigidBody;
}

namespace crown::game {

class HitReporter : public engine::Component {
public:
    engine::LayerMask runnerLayers;

protected:
    void start() override;
    void fixedUpdate() override;

private:
    engine::Ref<engine::RigidBody> body_;
    float radius_ = 0.0f;
    bool reported_ = false;
};

}  // namespace crown::game

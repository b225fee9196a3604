#pragma once
// Frame slot 6: advances every Animator and legacy Animation, then hands each
// Animator's root motion to onAnimatorMove or to the transform.
#include "engine/core/FrameSystem.h"

namespace crown::engine {

class Runtime;

class AnimationSystem : public FrameSystem {
public:
    explicit AnimationSystem(Runtime& runtime) : runtime_(runtime) {}
    void animate(float dt) override;

private:
    Runtime& runtime_;
};

}  // namespace crown::engine

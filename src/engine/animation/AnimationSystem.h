#pragma once
// Frame slot 6: advances every Animator and legacy Animation, then hands each
// Animator's root motion to onAnimatorMove or to the transform.
#include <vector>

#include "engine/core/FrameSystem.h"

namespace crown::engine {

class Animation;
class Animator;
class Runtime;

class AnimationSystem : public FrameSystem {
public:
    explicit AnimationSystem(Runtime& runtime) : runtime_(runtime) {}
    void animate(float dt) override;

    // Components join when they wake and leave when destroyed.
    void add(Animator& animator);
    void remove(Animator& animator);
    void add(Animation& animation);
    void remove(Animation& animation);

private:
    template <class T>
    void compact(std::vector<T*>& list);

    Runtime& runtime_;
    // Creation order; a component that leaves mid-frame becomes null until
    // the walk is over, so the walk never skips or repeats one.
    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
    bool walking_ = false;
    bool holes_ = false;
};

}  // namespace crown::engine

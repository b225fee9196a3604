#pragma once
// Frame slot 6: advances every Animator and legacy Animation, then hands each
// Animator's root motion to onAnimatorMove or to the transform.
#include <vector>

#include "engine/core/FrameSystem.h"

namespace crown::engine {

class Animation;
class Animator;
class ControllerLibrary;
class Runtime;

class AnimationSystem : public FrameSystem {
public:
    // Animators find their controllers by name in `controllers`, which must
    // outlive the system.
    AnimationSystem(Runtime& runtime, ControllerLibrary& controllers)
        : runtime_(runtime), controllers_(controllers) {}
    void animate(float dt) override;
    ControllerLibrary& controllers() const { return controllers_; }

    // Components join when they wake and leave when destroyed.
    void add(Animator& animator);
    void remove(Animator& animator);
    void add(Animation& animation);
    void remove(Animation& animation);

private:
    template <class T>
    void compact(std::vector<T*>& list);

    Runtime& runtime_;
    ControllerLibrary& controllers_;
    // Creation order; a component that leaves mid-frame becomes null until
    // the walk is over, so the walk never skips or repeats one.
    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
    bool walking_ = false;
    bool holes_ = false;
};

}  // namespace crown::engine

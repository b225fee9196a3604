#pragma once
// A runtime system (physics, animation, input) that the frame loop calls at
// its fixed slots. Systems are added to the Runtime and found by type.

namespace crown::engine {

class SceneObject;

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // Slot 2: read this frame's input.
    virtual void readInput(float /*unscaledDt*/) {}
    // Slot 3: the number of fixed steps this frame runs, before the first of them.
    virtual void beginPhysicsSteps(int /*steps*/) {}
    // Slot 3: one fixed physics step, after every fixedUpdate of that step.
    virtual void stepPhysics(float /*dt*/) {}
    // Slot 3: deliver what the step collected (trigger enter and exit).
    virtual void deliverPhysicsEvents() {}
    // Slot 6: advance animation by the frame's scaled dt.
    virtual void animate(float /*dt*/) {}
    // An object left the active hierarchy or came back into it.
    virtual void activeChanged(SceneObject& /*object*/, bool /*activeInHierarchy*/) {}
    // An object is being destroyed (its components are still there).
    virtual void objectDestroyed(SceneObject& /*object*/) {}
};

}  // namespace crown::engine

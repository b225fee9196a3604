#pragma once
// The base of every behaviour that sits on a scene object. The runtime calls
// the protected entry points in the order of Runtime::frame.
#include <cstdint>
#include <string_view>

#include "engine/core/Routine.h"

namespace crown::engine {

class SceneObject;
class Transform;
class Runtime;
class Collider;
struct Impact;
struct ComponentType;
template <class T>
class Schema;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Runtime& runtime() const;

    template <class T>
    T* get() const;
    template <class T>
    T* getInParent() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Starts a routine on this component: it runs at once up to its first wait,
    // and ends when done or when the object is deactivated or destroyed.
    void startRoutine(Routine routine);
    // Calls the operation of this component's type by name after `delay`, then
    // every `rate` seconds of game time while the component lives, also while
    // its object is inactive. A rate at or below kMinRepeatRate is refused with
    // a warning: so many calls would fall due in each frame that it never ends.
    void invokeRepeating(std::string_view operation, float delay, float rate);
    static constexpr float kMinRepeatRate = 0.00001f;

    // The registered type, or null for a type the registry does not know.
    const ComponentType* type() const { return type_; }
    std::string_view typeName() const;

    // Logs a warning about this component with its object's path: the text
    // continues `<Type> on "<object name>"`, as in ": a mass of 0 is refused"
    // or " has no Animation to play".
    void warn(std::string_view text) const;

protected:
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    // Receives the root motion of each animation update; a component that does
    // not override it leaves the motion to the transform.
    virtual void onAnimatorMove() { animatorMoveHandled_ = false; }
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    // A contact that took at least the impulse this object's RigidBody
    // reports (RigidBody::setReportImpulse), after the physics step.
    virtual void onImpact(const Impact& /*impact*/) {}
    virtual void onDestroy() {}

private:
    friend class Runtime;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::uint64_t order_ = 0;  // creation order across the runtime
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    // started_, enabled_ and on a live object active in the hierarchy: what the
    // update slots test. Kept current by the runtime so that the slots need not
    // visit the object.
    bool running_ = false;
    bool computeRunning() const;
    void refreshRunning() { running_ = computeRunning(); }
    bool animatorMoveHandled_ = true;
};

}  // namespace crown::engine

#include "engine/core/SceneObject.h"

namespace crown::engine {
template <class T>
T* Component::get() const {
    return object_->get<T>();
}
template <class T>
T* Component::getInParent() const {
    return object_->getInParent<T>();
}
}  // namespace crown::engine

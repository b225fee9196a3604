/*
 * Holds a scene object's own state and tells the runtime when its tag, active flag or components
 * change. Each such change is stored first and reported second, so the runtime sees the updated
 * object.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/services/Log.h"

namespace crown::engine {

SceneObject::SceneObject(Runtime& runtime, std::string name, std::uint64_t id)
    : runtime_(&runtime), id_(id), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

std::string SceneObject::path() const {
    std::string p = name_;
    // Each ancestor goes in front, so an arm under body under hero gives hero/body/arm.
    for (SceneObject* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
    return p;
}

void SceneObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::exchange(tag_, std::move(tag));
    runtime_->tagChanged(*this, old);
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        runtime_->log().warning("layer " + std::to_string(layer) + " is outside 0 to 31; kept " +
                                    std::to_string(layer_),
                                path());
        return;
    }
    layer_ = layer;
}

void SceneObject::setActive(bool active) {
    if (active == active_ || destroyed_) return;
    // Read before the flag flips, since the earlier state cannot be recovered afterwards.
    const bool was = activeInHierarchy();
    active_ = active;
    runtime_->activeFlagChanged(*this, was);
}

SceneObject* SceneObject::parent() const {
    Transform* p = transform_.parent();
    return p ? &p->object() : nullptr;
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Set before the runtime is told, because SceneIndex orders components by the id of their
    // object.
    c.object_ = this;
    components_.push_back(std::move(component));
    runtime_->componentAttached(c);
    return c;
}

}  // namespace crown::engine

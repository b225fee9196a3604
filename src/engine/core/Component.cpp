/*
 * Passes a component's requests on to its object and that object's runtime. Starting routines,
 * scheduling calls and warning all need an attached object. The cached running flag is recomputed
 * here when the enabled flag changes.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Runtime.h"
#include "engine/services/Log.h"

namespace crown::engine {

Transform& Component::transform() const {
    return object_->transform();
}

Runtime& Component::runtime() const {
    return object_->runtime();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy();
}

// Before attachment there is no object to ask, so only the flag is stored.
void Component::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (object_) refreshRunning();
}

bool Component::computeRunning() const {
    return started_ && enabled_ && !object_->destroyed() && object_->activeInHierarchy();
}

void Component::startRoutine(Routine routine) {
    runtime().startRoutine(*this, std::move(routine));
}

void Component::invokeRepeating(std::string_view operation, float delay, float rate) {
    runtime().invokeRepeating(*this, operation, delay, rate);
}

std::string_view Component::typeName() const {
    return type_ ? std::string_view(type_->name) : "Component";
}

void Component::warn(std::string_view text) const {
    std::string line(typeName());
    line += " on \"";
    line += object().name();
    line += '"';
    line += text;
    runtime().log().warning(line, object().path());
}

// An infinite wait would never end, so a non-finite one counts as 0 s. Even that resumes in a
// later frame, because waitFrame records the current one. At game time 2.0, a 1.5 s wait ends at
// 3.5.
void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& promise = h.promise();
    const float s = std::isfinite(seconds) ? seconds : 0.0f;
    if (!promise.runtime) return;
    promise.resumeAt = promise.runtime->time().time() + s;
    promise.waitFrame = promise.runtime->time().frameCount();
}

}  // namespace crown::engine

#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneSource.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Random.h"
#include "engine/services/UrlOpener.h"

namespace crown::engine {

namespace {
// Slack for comparing accumulated game time with a deadline.
constexpr double kTimeEpsilon = 1e-6;

// A number for a warning: 1e-30 rather than to_string's "0.000000".
std::string shortNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}
}  // namespace

Runtime::Runtime(Services services) : services_(services) {
    if (!services_.log) {
        ownLog_ = std::make_unique<Log>(false);
        services_.log = ownLog_.get();
    }
    if (!services_.random) {
        ownRandom_ = std::make_unique<Random>();
        services_.random = ownRandom_.get();
    }
    if (!services_.preferences) {
        ownPreferences_ = std::make_unique<MemoryPreferences>();
        services_.preferences = ownPreferences_.get();
    }
    if (!services_.urls) {
        ownUrls_ = std::make_unique<RecordingUrlOpener>(*services_.log);
        services_.urls = ownUrls_.get();
    }
}

Runtime::~Runtime() {
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
    // Destroy the objects while the systems still exist, children with their roots.
    for (auto& object : std::vector(objects_))
        if (!object->destroyed() && !object->parent()) destroyImmediate(*object);
    objects_.clear();
    // What destroyed components left running may write to the log: it goes
    // before the services do.
    keptUntilEnd_.clear();
    log().flushRepeats();
}

void Runtime::callRunning(void (Component::*entry)()) {
    // Indices rather than iterators: an entry point may add components (they
    // wait for the next slot), and the list only shrinks at the end of a frame.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component& c = *components_[i];
        assert(c.running_ == c.computeRunning() && "a change of activity was not reported");
        if (c.running_) (c.*entry)();
    }
}

void Runtime::frame(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) {
        if (!warnedBadDt_)
            log().warning("frame time " + std::to_string(dt) + " is not a valid duration; using 0");
        warnedBadDt_ = true;
        dt = 0.0f;
    }
    dt = std::min(dt, Time::kMaxFrameStep);
    const float scaled = dt * time_.timeScale_;
    time_.unscaledDeltaTime_ = dt;
    time_.deltaTime_ = scaled;
    time_.unscaledTime_ += dt;
    time_.time_ += scaled;
    ++time_.frameCount_;
    const bool paused = time_.timeScale_ == 0.0f;
    if (time_.unscaledTime_ >= nextLogFlush_) {
        if (nextLogFlush_ > 0.0) log().flushRepeats();
        nextLogFlush_ = time_.unscaledTime_ + Log::kRepeatFlushSeconds;
    }

    // 1. A scene load asked for in the previous frame completes: every object not
    //    kept across loads is destroyed, the new scene's objects are created and
    //    awake runs on each component as it is created.
    if (pendingLoad_ >= 0) completeSceneLoad();

    // 2. Input for this frame is read.
    for (auto& s : systems_) s->readInput(dt);

    // 3. Physics: whole fixed steps of the scaled time (the systems learn how
    //    many first); per step, start for the components not yet started,
    //    fixedUpdate, one physics step, then the trigger messages of that step.
    if (!paused) {
        time_.accumulator_ += scaled;
        int steps = 0;
        while (time_.accumulator_ + kTimeEpsilon >= Time::kFixedStep) {
            time_.accumulator_ -= Time::kFixedStep;
            ++steps;
        }
        time_.accumulator_ = std::max(time_.accumulator_, 0.0f);
        for (auto& s : systems_) s->beginPhysicsSteps(steps);
        for (int step = 0; step < steps; ++step) {
            time_.inFixedStep_ = true;
            runStarts();
            callRunning(&Component::fixedUpdate);
            for (auto& s : systems_) s->stepPhysics(Time::kFixedStep);
            time_.fixedTime_ += Time::kFixedStep;
            for (auto& s : systems_) s->deliverPhysicsEvents();
            time_.inFixedStep_ = false;
        }
    }

    // 4. update on every active component (start first for those not yet started).
    runStarts();
    callRunning(&Component::update);

    // 5. Routines whose wait has run out resume; repeated invocations that are due run.
    if (!paused) {
        runRoutines();
        runInvocations();
    }

    // 6. Animation advances by the frame's scaled dt; root motion goes to
    //    onAnimatorMove where a component handles it, else to the transform.
    if (!paused)
        for (auto& s : systems_) s->animate(scaled);

    // 7. lateUpdate (camera follow).
    callRunning(&Component::lateUpdate);

    // 8. Objects destroyed during the frame go away.
    collectGarbage();
    for (Observer* o : observers_) o->frameEnded();
}

// --- objects -------------------------------------------------------------

SceneObject& Runtime::createObject(std::string name, Transform* parent, bool active) {
    auto object = std::make_shared<SceneObject>(*this, std::move(name), nextObjectId_++);
    object->active_ = active;
    if (parent) object->transform().setParent(parent, false);
    objects_.push_back(object);
    index_.objectAdded(*object);
    return *object;
}

SceneObject* Runtime::instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                                  Transform* parent) {
    if (!copies_.admit(time_.frameCount_, prefab.name(), log())) return nullptr;
    SceneObject* root = nullptr;
    const size_t componentsBefore = components_.size();
    {
        Batch batch(*this);
        root = prefab.build(*this, parent);
        if (root) {
            root->transform().setPosition(position);
            root->transform().setRotation(rotation);
            copies_.made(*root, components_.size() - componentsBefore);
        }
    }
    return root && !root->destroyed() ? root : nullptr;
}

void Runtime::destroy(SceneObject& object) {
    destroyQueue_.push_back(object.weak_from_this());
}

void Runtime::destroyImmediate(SceneObject& object) {
    // An onDestroy handler may destroy this object again, or one of its parents.
    if (object.destroyed_ || object.destroying_) return;
    object.destroying_ = true;
    // Children first, so that each system sees a consistent hierarchy.
    for (Transform* child : std::vector(object.transform().children()))
        destroyImmediate(child->object());
    for (auto& s : systems_) s->objectDestroyed(object);
    // Only components that woke up hear that they go; the others never ran.
    for (size_t i = 0; i < object.components_.size(); ++i)
        if (object.components_[i]->awoken_) object.components_[i]->onDestroy();
    object.destroyed_ = true;
    for (auto& c : object.components_) c->running_ = false;
    object.transform().setParent(nullptr, false);
    // The object stays in objects_ (and so in memory) until the end of the frame.
    needsCompaction_ = true;
}

void Runtime::keepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    root->kept_ = true;
}

std::vector<SceneObject*> Runtime::objects() const {
    std::vector<SceneObject*> live;
    live.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyed()) live.push_back(o.get());
    return live;
}

SceneObject* Runtime::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyed() || o->parent() || o->name() != rootName) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform().find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

SceneObject* Runtime::findWithTag(std::string_view tag) const {
    for (SceneObject* o : index_.tagged(tag, objects_))
        if (!o->destroyed() && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> Runtime::objectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> live;
    for (SceneObject* o : index_.tagged(tag, objects_))
        if (!o->destroyed()) live.push_back(o);
    return live;
}

void Runtime::inCreationOrder(std::vector<SceneObject*>& objects, bool merge) {
    if (merge) std::sort(objects.begin(), objects.end(), SceneObject::createdBefore);
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
}

void Runtime::tagChanged(SceneObject& object, const std::string& oldTag) {
    index_.tagChanged(object, oldTag);
}

// --- scenes ----------------------------------------------------------------

void Runtime::loadScene(int buildIndex) {
    int count = sceneSource_ ? sceneSource_->sceneCount() : 0;
    if (buildIndex < 0 || buildIndex >= count) {
        log().warning("cannot load scene with build index " + std::to_string(buildIndex) +
                      ": the build has " + std::to_string(count) + " scenes");
        return;
    }
    pendingLoad_ = buildIndex;
}

void Runtime::completeSceneLoad() {
    const int index = std::exchange(pendingLoad_, -1);
    log().flushRepeats();  // the level that ends has its counts
    for (auto& object : std::vector(objects_))
        if (!object->destroyed() && !object->parent() && !object->kept_) destroyImmediate(*object);
    activeBuildIndex_ = index;
    activeSceneName_ = sceneSource_->sceneName(index);
    copies_.sceneLoaded();
    {
        Batch batch(*this);
        sceneSource_->load(*this, index);
    }
    for (Observer* o : observers_) o->sceneLoaded(index, activeSceneName_);
}

// --- components ----------------------------------------------------------

void Runtime::componentAttached(Component& component) {
    component.type_ = ComponentTypes::global().find(typeid(component));
    component.order_ = nextComponentOrder_++;
    components_.push_back(&component);
    index_.componentAdded(component);
    if (!component.object().activeInHierarchy()) return;
    if (batchDepth_ > 0) {
        pendingAwake_.push_back(&component);
    } else {
        awake(component);
    }
}

void Runtime::awake(Component& component) {
    // An earlier awake on the same object may have deactivated or destroyed it.
    if (component.awoken_ || component.object().destroyed() ||
        !component.object().activeInHierarchy())
        return;
    component.awoken_ = true;
    component.awake();
    if (!component.object().destroyed()) pendingStart_.push_back(&component);
}

void Runtime::closeBatch() {
    if (--batchDepth_ > 0) return;
    // Awake may create objects (and open batches) of its own: take turns.
    while (!pendingAwake_.empty()) {
        auto batch = std::exchange(pendingAwake_, {});
        for (Component* c : batch)
            if (!c->object().destroyed() && c->object().activeInHierarchy()) awake(*c);
    }
}

void Runtime::runStarts() {
    if (pendingStart_.empty()) return;
    auto pending = std::exchange(pendingStart_, {});
    // Awake order can differ from creation order (objects activated later).
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Component* a, const Component* b) { return a->order_ < b->order_; });
    std::vector<Component*> waiting;
    for (Component* c : pending) {
        if (c->object().destroyed() || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            waiting.push_back(c);
            continue;
        }
        c->started_ = true;
        c->refreshRunning();
        c->start();
    }
    pendingStart_.insert(pendingStart_.begin(), waiting.begin(), waiting.end());
}

void Runtime::activeFlagChanged(SceneObject& object, bool wasActiveInHierarchy) {
    for (Observer* o : observers_) o->activeFlagChanged(object, object.activeSelf());
    activityChanged(object, wasActiveInHierarchy);
}

void Runtime::activityChanged(SceneObject& object, bool wasActiveInHierarchy) {
    const bool now = object.activeInHierarchy();
    if (now == wasActiveInHierarchy) return;
    // Every descendant whose own flags are on changes along with the object.
    std::vector<SceneObject*> affected{&object};
    for (size_t i = 0; i < affected.size(); ++i)
        for (Transform* child : affected[i]->transform().children())
            if (child->object().activeSelf()) affected.push_back(&child->object());
    for (SceneObject* o : affected) {
        if (!now) ++o->activation_;
        for (auto& c : o->components_) c->refreshRunning();
    }
    for (SceneObject* o : affected)
        for (auto& s : systems_) s->activeChanged(*o, now);
    if (!now) return;
    // By index: an awake may add components to its own object.
    for (SceneObject* o : affected)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (batchDepth_ > 0) {
                if (!c->awoken_) pendingAwake_.push_back(c);
            } else {
                awake(*c);
            }
        }
}

void Runtime::sendTriggerEnter(SceneObject& to, Collider& other) {
    std::vector<Component*> targets;
    for (auto& c : to.components_) targets.push_back(c.get());
    for (Component* c : targets)
        if (!to.destroyed() && c->isActiveAndEnabled()) c->onTriggerEnter(other);
}

void Runtime::sendTriggerExit(SceneObject& to, Collider& other) {
    std::vector<Component*> targets;
    for (auto& c : to.components_) targets.push_back(c.get());
    for (Component* c : targets)
        if (!to.destroyed() && c->isActiveAndEnabled()) c->onTriggerExit(other);
}

void Runtime::sendImpact(SceneObject& to, const Impact& impact) {
    std::vector<Component*> targets;
    for (auto& c : to.components_) targets.push_back(c.get());
    for (Component* c : targets)
        if (!to.destroyed() && c->isActiveAndEnabled()) c->onImpact(impact);
}

bool Runtime::sendAnimatorMove(SceneObject& to) {
    bool handled = false;
    for (size_t i = 0; i < to.components_.size(); ++i) {
        Component* c = to.components_[i].get();
        if (to.destroyed() || !c->isActiveAndEnabled()) continue;
        c->animatorMoveHandled_ = true;
        c->onAnimatorMove();
        handled = handled || c->animatorMoveHandled_;
    }
    return handled;
}

void Runtime::removeObserver(Observer* observer) {
    std::erase(observers_, observer);
}

void Runtime::reportTextChanged(SceneObject& object, const std::string& text) {
    for (Observer* o : observers_) o->textChanged(object, text);
}

void Runtime::reportButtonPressed(SceneObject& object) {
    for (Observer* o : observers_) o->buttonPressed(object);
}

// --- routines and repeated invocation --------------------------------------

void Runtime::startRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return;
    SceneObject& object = owner.object();
    if (object.destroyed() || !object.activeInHierarchy()) {
        log().warning("a routine cannot start on the inactive object \"" + object.name() + "\"",
                      object.path());
        return;
    }
    Routine::Handle handle = routine.release();
    handle.promise().runtime = this;
    handle.resume();
    if (handle.done() || object.destroyed() || !object.activeInHierarchy()) {
        handle.destroy();
        return;
    }
    routines_.push_back({handle, object.weak_from_this(), object.activation_});
}

void Runtime::runRoutines() {
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry entry = routines_[i];
        if (!entry.handle) continue;
        auto object = entry.object.lock();
        bool alive = object && !object->destroyed() && object->activation_ == entry.activation &&
                     object->activeInHierarchy();
        const auto& promise = entry.handle.promise();
        const bool waiting =
            promise.waitFrame == time_.frameCount_ || time_.time_ + kTimeEpsilon < promise.resumeAt;
        if (alive && waiting) continue;
        if (alive) entry.handle.resume();
        // Re-check: the routine may have deactivated or destroyed its own object.
        alive = alive && !entry.handle.done() && !object->destroyed() &&
                object->activation_ == entry.activation && object->activeInHierarchy();
        if (!alive) {
            routines_[i].handle.destroy();
            routines_[i].handle = {};
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

void Runtime::invokeRepeating(Component& owner, std::string_view operation, float delay,
                              float rate) {
    const ComponentType* type = owner.type();
    if (!type || !type->operation(operation)) {
        owner.warn(" has no operation \"" + std::string(operation) + "\" to invoke repeatedly");
        return;
    }
    if (!std::isfinite(rate) || rate <= Component::kMinRepeatRate || !std::isfinite(delay)) {
        owner.warn(": repeated invocation of \"" + std::string(operation) +
                   "\" needs a finite delay and a rate above " +
                   shortNumber(Component::kMinRepeatRate) + " s (got delay " + shortNumber(delay) +
                   ", rate " + shortNumber(rate) + "); nothing is scheduled");
        return;
    }
    invocations_.push_back({&owner, owner.object().weak_from_this(), std::string(operation),
                            time_.time_ + std::max(delay, 0.0f), rate});
}

void Runtime::runInvocations() {
    const size_t count = invocations_.size();
    for (size_t i = 0; i < count; ++i) {
        auto object = invocations_[i].object.lock();
        if (!object || object->destroyed()) {
            invocations_[i].component = nullptr;
            continue;
        }
        // Calls go on while the object is inactive: they end with the component.
        // Each due time is computed from the first, so no rounding piles up.
        for (int made = 0;
             invocations_[i].component && time_.time_ + kTimeEpsilon >= invocations_[i].nextAt();
             ++made) {
            if (made == kMaxCallsPerFrame) {
                dropOverdueCalls(invocations_[i]);
                break;
            }
            ++invocations_[i].calls;
            Component* c = invocations_[i].component;
            if (auto* op = c->type()->operation(invocations_[i].operation)) (*op)(*c);
            if (object->destroyed()) invocations_[i].component = nullptr;
        }
    }
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.component == nullptr; });
}

// A frame that ran kMaxCallsPerFrame calls of an invocation skips the rest
// that are due: the next call is the first one after now.
void Runtime::dropOverdueCalls(Invocation& invocation) {
    const double due = (time_.time_ + kTimeEpsilon - invocation.firstAt) / invocation.rate;
    const auto next = std::max(invocation.calls, static_cast<std::uint64_t>(std::floor(due)) + 1);
    const std::uint64_t dropped = next - invocation.calls;
    invocation.calls = next;
    if (std::exchange(invocation.warnedDrop, true)) return;
    invocation.component->warn(": repeated invocation of \"" + invocation.operation + "\" runs " +
                               std::to_string(kMaxCallsPerFrame) + " calls a frame at most; " +
                               std::to_string(dropped) +
                               " overdue calls are dropped (reported once)");
}

void Runtime::collectGarbage() {
    // An onDestroy may ask for more destruction; it happens in this frame too.
    while (!destroyQueue_.empty())
        for (auto& weak : std::exchange(destroyQueue_, {}))
            if (auto object = weak.lock()) destroyImmediate(*object);
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    auto dead = [](Component* c) { return c->object().destroyed(); };
    std::erase_if(components_, dead);
    index_.dropDestroyed();
    std::erase_if(pendingStart_, dead);
    std::erase_if(pendingAwake_, dead);
    for (auto& inv : invocations_)
        if (inv.component && dead(inv.component)) inv.component = nullptr;
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.component == nullptr; });
    // Routines of destroyed objects end now, not at their next resume: a
    // paused game would otherwise keep them past their object.
    std::erase_if(routines_, [](RoutineEntry& r) {
        auto object = r.object.lock();
        if (object && !object->destroyed()) return false;
        if (r.handle) r.handle.destroy();
        return true;
    });
    std::erase_if(objects_, [](auto& o) { return o->destroyed(); });
}

}  // namespace crown::engine

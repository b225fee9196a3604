#pragma once
// The runtime: owns the scene objects and the systems, and runs frames.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/CopyBudget.h"
#include "engine/core/Cue.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneIndex.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"

namespace crown::engine {

class Collider;
class Component;
class Log;
class Prefab;
class Preferences;
class Random;
class SceneObject;
class SceneSource;
class Transform;
class UrlOpener;

class Runtime {
public:
    // Services left null are replaced by quiet defaults the runtime owns.
    explicit Runtime(Services services = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Runs one frame of `dt` seconds (see the numbered order inside).
    void frame(float dt);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    const Services& services() const { return services_; }
    Log& log() const { return *services_.log; }
    Random& random() const { return *services_.random; }
    Preferences& preferences() const { return *services_.preferences; }
    UrlOpener& urls() const { return *services_.urls; }

    // How many calls one repeated invocation catches up in a frame; the
    // calls past it are dropped, with one warning.
    static constexpr int kMaxCallsPerFrame = 10;

    // --- objects ---
    SceneObject& createObject(std::string name, Transform* parent = nullptr, bool active = true);
    // Copies a template into the scene at a world position and rotation;
    // null past the copy budget (CopyBudget).
    SceneObject* instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                             Transform* parent = nullptr);
    // Destroys at the end of the frame.
    void destroy(SceneObject& object);
    // Destroys the object, its children and their components within the call.
    void destroyImmediate(SceneObject& object);
    void keepAcrossLoads(SceneObject& object);
    // Holds `thing` until the runtime ends, before its services go: for what a
    // component leaves running when it is destroyed (ads still reporting).
    void keepUntilEnd(std::shared_ptr<const void> thing) {
        keptUntilEnd_.push_back(std::move(thing));
    }
    // Every live object, in creation order.
    std::vector<SceneObject*> objects() const;
    SceneObject* find(std::string_view path) const;
    // The first active object with the tag.
    SceneObject* findWithTag(std::string_view tag) const;

    // Look-ups that need no walk over the scene. Each lists what lives now, in
    // the order of a walk over objects() and then over each object's components.
    // Every component of type T (or of a type derived from it), active or not.
    template <class T>
    std::vector<T*> componentsOf() const;
    // Every object with a component of at least one of the types.
    template <class... T>
    std::vector<SceneObject*> objectsWith() const;
    // Every object with the tag, active or not.
    std::vector<SceneObject*> objectsWithTag(std::string_view tag) const;
    // The id of the newest object made, destroyed since or not; 0 before the first.
    std::uint64_t newestObjectId() const { return nextObjectId_ - 1; }

    // --- scenes by build index ---
    void setSceneSource(SceneSource* source) { sceneSource_ = source; }
    SceneSource* sceneSource() const { return sceneSource_; }
    int activeBuildIndex() const { return activeBuildIndex_; }
    const std::string& activeSceneName() const { return activeSceneName_; }
    // Replaces every loaded object but the kept ones, at the start of the next frame.
    void loadScene(int buildIndex);
    bool loadPending() const { return pendingLoad_ >= 0; }

    // --- systems ---
    template <class T, class... Args>
    T& addSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // While a batch is open, awake is held back and runs, in creation order,
    // when the outermost batch closes (a scene creates all, then awakes all).
    class Batch {
    public:
        explicit Batch(Runtime& runtime) : runtime_(runtime) { ++runtime_.batchDepth_; }
        ~Batch() { runtime_.closeBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Runtime& runtime_;
    };

    // --- messages systems send to components ---
    void sendTriggerEnter(SceneObject& to, Collider& other);
    void sendTriggerExit(SceneObject& to, Collider& other);
    void sendImpact(SceneObject& to, const Impact& impact);
    // False when no component on the object handles root motion.
    bool sendAnimatorMove(SceneObject& to);

    // Watches what the scene does (the simulator's trace).
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void activeFlagChanged(SceneObject& /*object*/, bool /*value*/) {}
        virtual void sceneLoaded(int /*buildIndex*/, const std::string& /*name*/) {}
        virtual void textChanged(SceneObject& /*object*/, const std::string& /*text*/) {}
        virtual void buttonPressed(SceneObject& /*object*/) {}
        virtual void frameEnded() {}
    };
    void addObserver(Observer* observer) { observers_.push_back(observer); }
    void removeObserver(Observer* observer);
    // Reported by on-screen elements, for the observers.
    void reportTextChanged(SceneObject& object, const std::string& text);
    void reportButtonPressed(SceneObject& object);

    // The moments the game's components raise for sound and effects.
    CueChannel& cues() { return cues_; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct RoutineEntry {
        Routine::Handle handle;
        std::weak_ptr<SceneObject> object;
        std::uint32_t activation;
    };
    struct Invocation {
        Component* component;
        std::weak_ptr<SceneObject> object;
        std::string operation;
        double firstAt;
        double rate;
        std::uint64_t calls = 0;  // the next call is due at firstAt + calls * rate
        bool warnedDrop = false;
        double nextAt() const { return firstAt + static_cast<double>(calls) * rate; }
    };

    void componentAttached(Component& component);
    void tagChanged(SceneObject& object, const std::string& oldTag);
    const std::vector<Component*>& indexed(std::type_index type, SceneIndex::Match match) const {
        return index_.components(type, match, components_);
    }
    // Drops repeats from objects in creation order; `merge` sorts them first.
    static void inCreationOrder(std::vector<SceneObject*>& objects, bool merge);
    template <class T>
    static bool isA(const Component& component) {
        return dynamic_cast<const T*>(&component) != nullptr;
    }
    void activeFlagChanged(SceneObject& object, bool wasActiveInHierarchy);
    // The object (and the children that follow it) entered or left the active hierarchy.
    void activityChanged(SceneObject& object, bool wasActiveInHierarchy);
    void startRoutine(Component& owner, Routine routine);
    void invokeRepeating(Component& owner, std::string_view operation, float delay, float rate);
    void awake(Component& component);
    void closeBatch();
    void runStarts();
    void runRoutines();
    void runInvocations();
    void dropOverdueCalls(Invocation& invocation);
    void completeSceneLoad();
    void collectGarbage();
    // Calls an entry point on every started, enabled component of a live,
    // active object, in creation order.
    void callRunning(void (Component::*entry)());

    Services services_;
    std::unique_ptr<Log> ownLog_;
    std::unique_ptr<Random> ownRandom_;
    std::unique_ptr<Preferences> ownPreferences_;
    std::unique_ptr<UrlOpener> ownUrls_;

    Time time_;
    std::vector<std::unique_ptr<FrameSystem>> systems_;
    // Creation order. Destroyed objects stay here, marked, until the end of the
    // frame, so that pointers the frame still holds remain valid.
    std::vector<std::shared_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;  // creation order; shrinks only at the end of a frame
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingAwake_;
    std::vector<RoutineEntry> routines_;
    std::vector<Invocation> invocations_;
    CopyBudget copies_;
    std::vector<std::weak_ptr<SceneObject>> destroyQueue_;
    std::vector<Observer*> observers_;
    CueChannel cues_;
    std::vector<std::shared_ptr<const void>> keptUntilEnd_;
    bool needsCompaction_ = false;
    int batchDepth_ = 0;
    std::uint64_t nextObjectId_ = 1;
    std::uint64_t nextComponentOrder_ = 1;

    SceneSource* sceneSource_ = nullptr;
    int activeBuildIndex_ = -1;
    std::string activeSceneName_;
    int pendingLoad_ = -1;
    bool warnedBadDt_ = false;
    mutable SceneIndex index_;   // filled as queries first ask
    double nextLogFlush_ = 0.0;  // unscaled time at which repeated warnings are counted out
};

template <class T>
std::vector<T*> Runtime::componentsOf() const {
    const std::vector<Component*>& group = indexed(typeid(T), &isA<T>);
    std::vector<T*> live;
    live.reserve(group.size());
    for (Component* c : group)
        if (!c->object().destroyed()) live.push_back(static_cast<T*>(c));
    return live;
}

template <class... T>
std::vector<SceneObject*> Runtime::objectsWith() const {
    std::vector<SceneObject*> found;
    auto collect = [&](const std::vector<Component*>& group) {
        for (Component* c : group)
            if (!c->object().destroyed()) found.push_back(&c->object());
    };
    (collect(indexed(typeid(T), &isA<T>)), ...);
    inCreationOrder(found, sizeof...(T) > 1);
    return found;
}

}  // namespace crown::engine

#pragma once
// A named thing in the scene: tag, layer, active flag, a transform and the
// components it owns. The runtime owns every object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace crown::engine {

class Runtime;
class Component;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(Runtime& runtime, std::string name, std::uint64_t id);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Runtime& runtime() const { return *runtime_; }
    std::uint64_t id() const { return id_; }  // creation order
    // Orders objects as they were made (for sorting by creation).
    static bool createdBefore(const SceneObject* a, const SceneObject* b) {
        return a->id() < b->id();
    }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The path of names from the root, '/'-separated.
    std::string path() const;

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    int layer() const { return layer_; }
    // Layers run 0 to 31; anything else is refused with a warning.
    void setLayer(int layer);

    bool activeSelf() const { return active_; }
    // Its own flag and every parent's are on.
    bool activeInHierarchy() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (!t->object().active_) return false;
        return true;
    }
    void setActive(bool active);

    bool destroyed() const { return destroyed_; }
    // Between the start of its destruction and the end: its children go first.
    bool beingDestroyed() const { return destroying_ && !destroyed_; }
    bool keptAcrossLoads() const { return kept_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const;

    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getInParent() const {
        for (const SceneObject* o = this; o; o = o->parent())
            if (auto* t = o->get<T>()) return t;
        return nullptr;
    }
    template <class T>
    Ref<T> ref(T* target) {
        return Ref<T>(weak_from_this(), target);
    }
    Ref<SceneObject> ref() { return Ref<SceneObject>(weak_from_this(), this); }

    // Adds a component; the components it requires (T::Requires, a std::tuple
    // of types) are added first when the object lacks them.
    template <class T>
    T& add() {
        if constexpr (requires { typename T::Requires; })
            addRequired<T>(static_cast<typename T::Requires*>(nullptr));
        auto owned = std::make_unique<T>();
        T& c = *owned;
        attach(std::move(owned));
        return c;
    }
    // Adds a component made elsewhere (the registry's factories use this).
    Component& attach(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Runtime;
    template <class T, class... R>
    void addRequired(std::tuple<R...>*) {
        ((get<R>() ? void() : void(add<R>())), ...);
    }

    Runtime* runtime_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool destroyed_ = false;
    bool destroying_ = false;  // destroyImmediate is under way
    bool kept_ = false;
    std::uint32_t activation_ = 0;  // bumped whenever it leaves the active hierarchy
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

inline bool isAlive(const SceneObject& object) {
    return !object.destroyed();
}

}  // namespace crown::engine

#pragma once
// Weak references into the scene: a held reference tests as gone once its
// object has been destroyed, and never dangles.
#include <memory>

namespace crown::engine {

class SceneObject;
bool isAlive(const SceneObject& object);

// A reference to something owned by a scene object: the object itself, its
// transform or one of its components. Empty, or gone once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::weak_ptr<SceneObject> owner, T* target) : owner_(std::move(owner)), target_(target) {}

    T* get() const {
        if (target_ == nullptr) return nullptr;
        auto owner = owner_.lock();
        if (!owner || !isAlive(*owner)) return nullptr;
        return target_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return target_ == nullptr; }
    // The target, even if its object is destroyed (for identity comparisons only).
    const T* address() const { return target_; }
    void reset() { owner_.reset(), target_ = nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
    std::weak_ptr<SceneObject> owner_;
    T* target_ = nullptr;
};

}  // namespace crown::engine

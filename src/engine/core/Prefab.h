#pragma once
// An object template that can be copied into the scene.
#include <memory>
#include <string>

namespace crown::engine {

class Runtime;
class SceneObject;
class Transform;

class Prefab {
public:
    virtual ~Prefab() = default;
    // Builds the objects of one copy under `parent` (null: at the top of the
    // scene) and returns the root. The runtime places the root and runs awake.
    virtual SceneObject* build(Runtime& runtime, Transform* parent) const = 0;
    virtual std::string name() const = 0;
};

using PrefabRef = std::shared_ptr<const Prefab>;

}  // namespace crown::engine

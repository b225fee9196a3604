#pragma once
// Creates scene objects from their JSON descriptions (see docs/scene-format.md).
//
// A build creates every object and component first, inside a runtime batch so
// that no awake runs yet, then applies the settings (references need their
// targets to exist). On any error it destroys everything it created before the
// batch closes: nothing of a broken scene or prefab remains and no component
// of it ever wakes.
#include <string>

#include "engine/json/Json.h"
#include "engine/json/Result.h"

namespace crown::engine {

class JsonPrefab;
class PrefabCatalog;
class Runtime;
class SceneObject;
class Transform;

class SceneBuilder {
public:
    // How deep objects may nest through children (prefab copies included):
    // deeper is an error that names the place, and nothing of the file is kept.
    static constexpr int kMaxDepth = 100;
    // What one build may create is the catalog's buildLimits().

    SceneBuilder(Runtime& runtime, PrefabCatalog& catalog) : runtime_(runtime), catalog_(catalog) {}

    // Creates the objects of a scene document; `file` names it in errors.
    // With keep false the objects are destroyed again before any awake runs.
    Result<void> buildScene(const Json& scene, const std::string& file, bool keep = true);

    // Creates one copy of a prefab under `parent` (null: at the top of the
    // scene) and gives its root; with keep false, null.
    Result<SceneObject*> buildPrefab(const JsonPrefab& prefab, Transform* parent, bool keep = true);

private:
    Runtime& runtime_;
    PrefabCatalog& catalog_;
};

}  // namespace crown::engine

#pragma once
// A prefab read from a JSON file: one object description (with children) that
// can be copied into a scene any number of times, by Runtime::instantiate or
// as a prefab instance inside a scene file.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Prefab.h"
#include "engine/json/Json.h"
#include "engine/json/Result.h"

namespace crown::engine {

class JsonPrefab;
class PhysicsLayers;

// How many objects and components one build (a scene, or one copy of a
// prefab) may create, prefab copies included: prefabs that copy each other
// several times over multiply, and a few small files could otherwise ask for
// more than memory holds.
struct BuildLimits {
    int objects = 100'000;
    int components = 400'000;
};

// Where prefabs are found by name while scenes and prefabs are built.
class PrefabCatalog {
public:
    virtual ~PrefabCatalog() = default;
    virtual BuildLimits buildLimits() const { return {}; }
    // The prefab, read and checked, or why it is missing or broken.
    virtual Result<std::shared_ptr<const JsonPrefab>> findPrefab(std::string_view name) = 0;
    // The layer names that objects and masks in those prefabs and scenes use.
    virtual const PhysicsLayers& physicsLayers() = 0;
};

class JsonPrefab : public Prefab, public std::enable_shared_from_this<JsonPrefab> {
public:
    // `file` is how errors name the prefab's file; `catalog` resolves the
    // prefabs it refers to and must outlive it.
    JsonPrefab(std::string name, std::string file, Json root, PrefabCatalog& catalog);

    // Builds one copy; on an error it logs it, creates nothing and returns null.
    SceneObject* build(Runtime& runtime, Transform* parent) const override;
    std::string name() const override { return name_; }

    const std::string& file() const { return file_; }
    const Json& root() const { return root_; }
    PrefabCatalog& catalog() const { return catalog_; }

    // Builds a copy into a scratch runtime and throws it away: every error a
    // real build could meet, found without touching a live scene.
    Result<void> check() const;

private:
    std::string name_;
    std::string file_;
    Json root_;
    PrefabCatalog& catalog_;
};

}  // namespace crown::engine

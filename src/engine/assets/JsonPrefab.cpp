/*
 * Copies a prefab's description through a SceneBuilder, either into the caller's runtime or, for
 * checking, into a temporary one.
 */
#include "engine/assets/JsonPrefab.h"

#include "engine/assets/SceneBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/services/Log.h"

namespace crown::engine {

JsonPrefab::JsonPrefab(std::string name, std::string file, Json root, PrefabCatalog& catalog)
    : name_(std::move(name)), file_(std::move(file)), root_(std::move(root)), catalog_(catalog) {}

SceneObject* JsonPrefab::build(Runtime& runtime, Transform* parent) const {
    auto root = SceneBuilder(runtime, catalog_).buildPrefab(*this, parent);
    if (root) return *root;
    runtime.log().warning("prefab \"" + name_ + "\" not copied: " + root.error().text());
    return nullptr;
}

Result<void> JsonPrefab::check() const {
    Runtime scratch;
    // The false makes the builder destroy the copy even when it succeeds; the result then holds a
    // null root, so only its error counts.
    auto built = SceneBuilder(scratch, catalog_).buildPrefab(*this, nullptr, false);
    if (!built) return built.error();
    return {};
}

}  // namespace crown::engine

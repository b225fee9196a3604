#include "engine/assets/JsonPrefab.h"

#include "engine/assets/SceneBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/services/Log.h"

namespace crown::engine {

JsonPrefab::JsonPrefab(std::string name, std::string file, Json root, PrefabCatalog& catalog)
    : name_(std::move(name)), file_(std::move(file)), root_(std::move(root)), catalog_(catalog) {}

SceneObject* JsonPrefab::build(Runtime& runtime, Transform* parent) const {
    AssetError error;
    SceneObject* root = SceneBuilder(runtime, catalog_).buildPrefab(*this, parent, error);
    if (!root) runtime.log().warning("prefab \"" + name_ + "\" not copied: " + error.text());
    return root;
}

std::optional<AssetError> JsonPrefab::check() const {
    Runtime scratch;
    AssetError error;
    SceneBuilder builder(scratch, catalog_);
    builder.buildPrefab(*this, nullptr, error, false);
    if (error.message.empty()) return std::nullopt;
    return error;
}

}  // namespace crown::engine

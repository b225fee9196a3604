#pragma once
// The game's assets in one directory: build.json (the scenes in build order),
// the scene files it lists, the prefabs under prefabs/, found by name
// ("Ball" is prefabs/Ball.json), the physics layers of physics.json and the
// animation controllers under controllers/. It is the runtime's scene source,
// the catalog that prefab references and layer names resolve against, and
// the source of the tables the runtime's systems use (addStandardSystems).
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/ControllerLibrary.h"
#include "engine/assets/JsonPrefab.h"
#include "engine/core/SceneSource.h"
#include "engine/json/AssetError.h"
#include "engine/json/Result.h"
#include "engine/physics/PhysicsLayers.h"

namespace crown::engine {

class JsonNode;

class AssetLibrary : public SceneSource, public PrefabCatalog {
public:
    explicit AssetLibrary(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }

    // physics.json, read on first use; what was wrong with it is in loadError().
    const PhysicsLayers& physicsLayers() override;
    ControllerLibrary& controllers() { return controllers_; }

    // Reads build.json; on an error the build list stays empty.
    Result<void> readBuildList();
    // Plays `file` as build index `index`, growing the list if it is shorter.
    void replaceScene(int index, std::filesystem::path file);

    int sceneCount() const override { return static_cast<int>(scenes_.size()); }
    std::string sceneName(int buildIndex) const override;
    // On an error, logs a warning naming the file and the place and creates nothing.
    bool load(Runtime& runtime, int buildIndex) override;
    // Why the last load failed; empty after a load that worked.
    const std::optional<AssetError>& lastLoadError() const { return lastLoadError_; }

    Result<std::shared_ptr<const JsonPrefab>> findPrefab(std::string_view name) override;
    BuildLimits buildLimits() const override { return limits_; }
    // For tests that reach the limits with small files.
    void setBuildLimits(BuildLimits limits) { limits_ = limits; }

    // Checks every asset without loading anything into a live runtime: the
    // build list, each scene it lists, every prefab, the controllers their
    // Animators name, and every other JSON file (by its registered check, or at
    // least that it parses).
    std::vector<AssetError> checkAll();

private:
    struct SceneEntry {
        std::string name;
        std::filesystem::path file;
        std::string shownAs;
    };
    struct PrefabEntry {
        std::shared_ptr<JsonPrefab> prefab;
        std::optional<AssetError> error;
    };
    Result<const Json*> sceneDocument(int buildIndex);
    // Loads each controller the description names, as the game would at play.
    void checkControllers(const JsonNode& desc, std::vector<AssetError>& errors);

    std::filesystem::path root_;
    std::optional<PhysicsLayers> layers_;
    ControllerLibrary controllers_;
    std::vector<SceneEntry> scenes_;
    std::map<std::filesystem::path, Json> documents_;  // parsed scene files
    std::map<std::string, PrefabEntry, std::less<>> prefabs_;
    std::optional<AssetError> lastLoadError_;
    BuildLimits limits_;
};

}  // namespace crown::engine

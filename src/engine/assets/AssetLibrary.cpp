#include "engine/assets/AssetLibrary.h"

#include <algorithm>
#include <set>

#include "engine/assets/AssetCheckers.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/services/Log.h"

namespace crown::engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* kBuildList = "build.json";
constexpr const char* kPrefabFolder = "prefabs";
constexpr const char* kPhysicsSettings = "physics.json";

// Prefab names are paths below prefabs/ without ".json"; nothing may climb out.
bool isPrefabName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
              c == '/' || c == ' '))
            return false;
    return fs::path(name).lexically_normal().generic_string() == name &&
           name.find("..") == std::string_view::npos;
}

std::string relativeName(const fs::path& file, const fs::path& root) {
    return file.lexically_relative(root).generic_string();
}
}  // namespace

AssetLibrary::AssetLibrary(fs::path root) : root_(std::move(root)), controllers_(root_) {}

const PhysicsLayers& AssetLibrary::physicsLayers() {
    if (!layers_) layers_ = PhysicsLayers::fromFile(root_ / kPhysicsSettings);
    return *layers_;
}

std::optional<AssetError> AssetLibrary::readBuildList() {
    scenes_.clear();
    AssetError error;
    auto document = readJsonFile(root_ / kBuildList, kBuildList, error);
    if (!document) return error;
    auto fail = [](std::string pointer, std::string message) {
        return AssetError{kBuildList, std::move(pointer), std::move(message)};
    };
    if (!document->is_object() || !document->contains("scenes"))
        return fail("", expected("an object with \"scenes\"", *document));
    for (auto& [key, value] : document->items())
        if (key != "scenes") return fail(childPointer("", key), "unknown key \"" + key + "\"");
    const Json& list = (*document)["scenes"];
    if (!list.is_array()) return fail("/scenes", expected("a list of scene files", list));
    std::vector<SceneEntry> scenes;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string() || list[i].get_ref<const std::string&>().empty())
            return fail(childPointer("/scenes", i), expected("a scene file", list[i]));
        const std::string shownAs = list[i].get<std::string>();
        fs::path file = root_ / shownAs;
        if (!fs::is_regular_file(file))
            return fail(childPointer("/scenes", i), "no scene file \"" + shownAs + "\"");
        scenes.push_back({file.stem().string(), file, shownAs});
    }
    scenes_ = std::move(scenes);
    return std::nullopt;
}

void AssetLibrary::replaceScene(int index, fs::path file) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= scenes_.size())
        scenes_.resize(static_cast<size_t>(index) + 1);
    scenes_[static_cast<size_t>(index)] = {file.stem().string(), file, file.string()};
}

std::string AssetLibrary::sceneName(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
    return scenes_[static_cast<size_t>(buildIndex)].name;
}

const Json* AssetLibrary::sceneDocument(int buildIndex, AssetError& error) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        error = {kBuildList, "", "no scene with build index " + std::to_string(buildIndex)};
        return nullptr;
    }
    const SceneEntry& scene = scenes_[static_cast<size_t>(buildIndex)];
    if (scene.file.empty()) {
        error = {kBuildList, "", "no scene with build index " + std::to_string(buildIndex)};
        return nullptr;
    }
    if (auto it = documents_.find(scene.file); it != documents_.end()) return &it->second;
    auto document = readJsonFile(scene.file, scene.shownAs, error);
    if (!document) return nullptr;
    return &documents_.emplace(scene.file, std::move(*document)).first->second;
}

bool AssetLibrary::load(Runtime& runtime, int buildIndex) {
    AssetError error;
    std::optional<AssetError> problem;
    if (const Json* document = sceneDocument(buildIndex, error)) {
        const std::string& shownAs = scenes_[static_cast<size_t>(buildIndex)].shownAs;
        problem = SceneBuilder(runtime, *this).buildScene(*document, shownAs);
    } else {
        problem = error;
    }
    lastLoadError_ = problem;
    if (!problem) return true;
    runtime.log().warning("scene \"" + sceneName(buildIndex) + "\" not loaded: " + problem->text());
    return false;
}

std::shared_ptr<const JsonPrefab> AssetLibrary::findPrefab(std::string_view name,
                                                           AssetError& error) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) {
        if (it->second.error) {
            error = *it->second.error;
            return nullptr;
        }
        return it->second.prefab;
    }
    const std::string key(name);
    const fs::path file = root_ / kPrefabFolder / (key + ".json");
    PrefabEntry& entry = prefabs_[key];
    if (!isPrefabName(name) || !fs::is_regular_file(file)) {
        entry.error = AssetError{"", "", "no prefab named \"" + key + "\""};
        error = *entry.error;
        return nullptr;
    }
    const std::string shownAs = std::string(kPrefabFolder) + "/" + key + ".json";
    auto document = readJsonFile(file, shownAs, error);
    if (!document) {
        entry.error = error;
        return nullptr;
    }
    // Registered before the check, so that a prefab may refer to itself (a
    // thrower that throws copies of its own kind); copying one into itself is
    // caught by the builder.
    entry.prefab = std::make_shared<JsonPrefab>(key, shownAs, std::move(*document), *this);
    auto prefab = entry.prefab;
    if (auto problem = prefab->check()) {
        prefabs_[key].error = problem;
        prefabs_[key].prefab.reset();
        error = *problem;
        return nullptr;
    }
    return prefab;
}

std::vector<AssetError> AssetLibrary::checkAll() {
    std::vector<AssetError> errors;
    std::set<fs::path> seen{(root_ / kBuildList).lexically_normal()};
    if (auto problem = readBuildList()) errors.push_back(*problem);

    for (int i = 0; i < sceneCount(); ++i) {
        const SceneEntry& scene = scenes_[static_cast<size_t>(i)];
        seen.insert(scene.file.lexically_normal());
        AssetError error;
        const Json* document = sceneDocument(i, error);
        if (!document) {
            errors.push_back(error);
            continue;
        }
        Runtime scratch;
        if (auto problem = SceneBuilder(scratch, *this).buildScene(*document, scene.shownAs, false))
            errors.push_back(*problem);
    }

    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    std::sort(files.begin(), files.end());

    const fs::path prefabRoot = root_ / kPrefabFolder;
    for (const fs::path& file : files) {
        if (seen.contains(file.lexically_normal())) continue;
        const std::string shownAs = relativeName(file, root_);
        const std::string inPrefabs = relativeName(file, prefabRoot);
        if (!inPrefabs.starts_with("..")) {
            AssetError error;
            std::string name = inPrefabs.substr(0, inPrefabs.size() - 5);
            if (!findPrefab(name, error)) {
                if (error.file.empty()) error.file = shownAs;
                errors.push_back(error);
            }
            continue;
        }
        AssetError error;
        auto document = readJsonFile(file, shownAs, error);
        if (!document) {
            errors.push_back(error);
            continue;
        }
        for (auto& checker : assetCheckers())
            if (shownAs.starts_with(checker.prefix))
                if (auto problem = checker.check(*document, shownAs)) errors.push_back(*problem);
    }
    return errors;
}

}  // namespace crown::engine

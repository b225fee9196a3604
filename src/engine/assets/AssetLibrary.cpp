/*
 * Finds and reads the scenes, prefabs, controllers and physics layers below one asset root, mostly
 * on first use, and can check them all in one go. readBuildList fills scenes_, and a position
 * there is the build index that sceneDocument and load take. Parsed scenes are cached by file and
 * prefabs by name. load builds a scene into the caller's runtime and remembers why it failed;
 * checkAll builds the scenes in scratch runtimes, then checks the JSON files left in the
 * directory.
 */
#include "engine/assets/AssetLibrary.h"

#include <algorithm>
#include <set>

#include "engine/assets/AssetCheckers.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/json/JsonFile.h"
#include "engine/json/JsonReader.h"
#include "engine/services/Log.h"

namespace crown::engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* kBuildList = "build.json";
constexpr const char* kPrefabFolder = "prefabs";
constexpr const char* kPhysicsSettings = "physics.json";

// Prefab names are paths below prefabs/ without ".json"; nothing may climb out.
bool isPrefabName(std::string_view name) {
    // A leading slash would make fs::path drop the root that the name is joined to.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
              c == '/' || c == ' '))
            return false;
    // Comparing with the normal form refuses "a//b", "./a" and "a/../b". A name such as "../a" is
    // already normal, so the search for ".." is needed as well; it also refuses "a..b".
    return fs::path(name).lexically_normal().generic_string() == name &&
           name.find("..") == std::string_view::npos;
}

// Uses forward slashes on all platforms, so results can be compared with prefixes. A file outside
// root gives a name that starts with "..", which checkAll relies on.
std::string relativeName(const fs::path& file, const fs::path& root) {
    return file.lexically_relative(root).generic_string();
}

// Each controller that an Animator entry of an object description names, with
// the entry's place: its objects, their children and the overrides of prefab
// instances. Only descriptions that built are walked, so they nest at most
// SceneBuilder::kMaxDepth deep.
void namedControllers(const JsonNode& desc, std::vector<JsonNode>& found) {
    if (!desc.json().is_object()) return;
    if (desc.has("components") && desc["components"].json().is_array())
        for (size_t i = 0; i < desc["components"].json().size(); ++i) {
            const JsonNode entry = desc["components"][i];
            if (entry.has("type") && entry["type"].json() == "Animator" &&
                entry.has("controller") && entry["controller"].json().is_string())
                found.push_back(entry["controller"]);
        }
    if (desc.has("children") && desc["children"].json().is_array())
        for (size_t i = 0; i < desc["children"].json().size(); ++i)
            namedControllers(desc["children"][i], found);
    // The fragment is reached through desc again because the recursion and the error reports need
    // a JsonNode, not the bare value.
    if (desc.has("overrides") && desc["overrides"].json().is_object())
        for (const auto& [path, fragment] : desc["overrides"].json().items())
            namedControllers(desc["overrides"][path], found);
}
}  // namespace

void AssetLibrary::checkControllers(const JsonNode& desc, std::vector<AssetError>& errors) {
    std::vector<JsonNode> named;
    namedControllers(desc, named);
    for (const JsonNode& at : named) {
        const std::string& name = at.json().get_ref<const std::string&>();
        // The path serves to word the message: a file that exists but failed to load passes on its
        // own error, and one that is absent is reported as an unknown name. A bad controller is
        // reported at each place that names it.
        const fs::path file = root_ / "controllers" / (name + ".json");
        auto loaded = controllers_.load(name);
        if (loaded) continue;
        std::error_code ec;
        errors.push_back(at.error(
            fs::exists(file, ec)
                ? "controller " + at.json().dump() + ": " + loaded.error().text()
                : "no controller named " + at.json().dump() + " (controllers/" + name + ".json)"));
    }
}

// controllers_ is built from the member root_, since the parameter has been moved from by then;
// root_ must therefore be declared before it.
AssetLibrary::AssetLibrary(fs::path root) : root_(std::move(root)), controllers_(root_) {}

const PhysicsLayers& AssetLibrary::physicsLayers() {
    // Read at the first call and kept, so later edits to the file go unnoticed by this library.
    if (!layers_) layers_ = PhysicsLayers::fromFile(root_ / kPhysicsSettings);
    return *layers_;
}

Result<void> AssetLibrary::readBuildList() {
    // Cleared first and filled last from a local list, so a failure at any step leaves no scenes
    // rather than some of them.
    scenes_.clear();
    auto document = readJsonFile(root_ / kBuildList, kBuildList);
    if (!document) return document.error();
    JsonReader r;
    const JsonNode root(*document, kBuildList);
    r.object(root, {"scenes"}, "an object with \"scenes\"");
    r.require(root, "scenes");
    std::vector<SceneEntry> scenes;
    for (const JsonNode& item : r.list(root["scenes"], "a list of scene files")) {
        if (!item.json().is_string() || item.json().get_ref<const std::string&>().empty())
            return item.error(expected("a scene file", item.json()));
        const std::string shownAs = item.json().get<std::string>();
        fs::path file = root_ / shownAs;
        if (!fs::is_regular_file(file)) return item.error("no scene file \"" + shownAs + "\"");
        // The entry "levels/one.json" gets the name "one" but is still shown in errors as it was
        // listed.
        scenes.push_back({file.stem().string(), file, shownAs});
    }
    // Faults that r noted in the object or the list surface here, after the loop; a bad item
    // returns sooner.
    if (!r.ok()) return r.result();
    scenes_ = std::move(scenes);
    return {};
}

// An index past the end grows the list: index 3 in a list of one leaves entries 1 and 2 with an
// empty file, which sceneDocument reports as no scene. The file is used as given, not joined to
// root_.
void AssetLibrary::replaceScene(int index, fs::path file) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= scenes_.size())
        scenes_.resize(static_cast<size_t>(index) + 1);
    scenes_[static_cast<size_t>(index)] = {file.stem().string(), file, file.string()};
}

// An index out of range gives an empty name, so load can still word its warning for one.
std::string AssetLibrary::sceneName(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
    return scenes_[static_cast<size_t>(buildIndex)].name;
}

Result<const Json*> AssetLibrary::sceneDocument(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount() ||
        scenes_[static_cast<size_t>(buildIndex)].file.empty())
        return AssetError{kBuildList, "",
                          "no scene with build index " + std::to_string(buildIndex)};
    const SceneEntry& scene = scenes_[static_cast<size_t>(buildIndex)];
    // Build indices that share a file share one document. The pointer leads into documents_ and
    // holds as long as that entry does. A failed read is not stored, so the next call tries again.
    if (auto it = documents_.find(scene.file); it != documents_.end()) return &it->second;
    auto document = readJsonFile(scene.file, scene.shownAs);
    if (!document) return document.error();
    return &documents_.emplace(scene.file, std::move(*document)).first->second;
}

bool AssetLibrary::load(Runtime& runtime, int buildIndex) {
    auto document = sceneDocument(buildIndex);
    // scenes_ is indexed only once sceneDocument has succeeded, which proves the index is in
    // range.
    Result<void> built =
        document ? SceneBuilder(runtime, *this)
                       .buildScene(**document, scenes_[static_cast<size_t>(buildIndex)].shownAs)
                 : document.error();
    // Reset on each load, so the stored error always belongs to the latest one.
    lastLoadError_.reset();
    if (built) return true;
    lastLoadError_ = built.error();
    runtime.log().warning("scene \"" + sceneName(buildIndex) +
                          "\" not loaded: " + built.error().text());
    return false;
}

Result<std::shared_ptr<const JsonPrefab>> AssetLibrary::findPrefab(std::string_view name) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) {
        if (it->second.error) return *it->second.error;
        return std::shared_ptr<const JsonPrefab>(it->second.prefab);
    }
    const std::string key(name);
    const fs::path file = root_ / kPrefabFolder / (key + ".json");
    // The entry is made before anything is tested, so failures are remembered too: a second
    // request for a missing prefab returns the stored error without touching the disk.
    PrefabEntry& entry = prefabs_[key];
    if (!isPrefabName(name) || !fs::is_regular_file(file))
        return *(entry.error = AssetError{"", "", "no prefab named \"" + key + "\""});
    const std::string shownAs = std::string(kPrefabFolder) + "/" + key + ".json";
    auto document = readJsonFile(file, shownAs);
    if (!document) return *(entry.error = document.error());
    // Registered before the check, so that a prefab may refer to itself (a
    // thrower that throws copies of its own kind); copying one into itself is
    // caught by the builder.
    entry.prefab = std::make_shared<JsonPrefab>(key, shownAs, std::move(*document), *this);
    // This reference keeps the prefab alive until the return, even when a failed check resets the
    // one in the entry.
    auto prefab = entry.prefab;
    if (auto checked = prefab->check(); !checked) {
        prefabs_[key].error = checked.error();
        prefabs_[key].prefab.reset();
        return checked.error();
    }
    return std::shared_ptr<const JsonPrefab>(prefab);
}

// Gathers faults rather than stopping at the first. Reading the build list anew drops entries set
// by replaceScene; if that read fails there are no scenes to build, and their files are treated as
// plain JSON in the later pass.
std::vector<AssetError> AssetLibrary::checkAll() {
    std::vector<AssetError> errors;
    // Paths are normalised so that a scene listed as "./a.json" matches the "a.json" met in the
    // directory walk.
    std::set<fs::path> seen{(root_ / kBuildList).lexically_normal()};
    if (auto read = readBuildList(); !read) errors.push_back(read.error());

    for (int i = 0; i < sceneCount(); ++i) {
        const SceneEntry& scene = scenes_[static_cast<size_t>(i)];
        // Marked before it is read, so a broken scene is not reported a second time by the walk.
        seen.insert(scene.file.lexically_normal());
        auto document = sceneDocument(i);
        if (!document) {
            errors.push_back(document.error());
            continue;
        }
        // The batch holds every awake back: the scene checks see the objects
        // as built, and they are gone again before the batch closes.
        Runtime scratch;
        // Declared after scratch, so it closes first, while the runtime still exists.
        Runtime::Batch asleep(scratch);
        auto built = SceneBuilder(scratch, *this).buildScene(**document, scene.shownAs);
        if (!built) {
            errors.push_back(built.error());
            continue;
        }
        for (const SceneChecker& check : sceneCheckers())
            for (AssetError& error : check(scratch, **document, scene.shownAs))
                errors.push_back(std::move(error));
        if ((*document)->contains("objects") && (**document)["objects"].is_array()) {
            const JsonNode objects = JsonNode(**document, scene.shownAs)["objects"];
            for (size_t o = 0; o < objects.json().size(); ++o) checkControllers(objects[o], errors);
        }
        // A list of its own, cut down to the objects without a parent, so destroying them does not
        // disturb the loop.
        std::vector<SceneObject*> roots = scratch.objects();
        std::erase_if(roots, [](SceneObject* o) { return o->transform().parent() != nullptr; });
        for (SceneObject* root : roots) scratch.destroyImmediate(*root);
    }

    // With ec, a folder that cannot be entered ends the walk instead of throwing, and the files
    // found so far are still checked.
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified; sorting makes the errors come out in the same order on each
    // run.
    std::sort(files.begin(), files.end());

    const fs::path prefabRoot = root_ / kPrefabFolder;
    for (const fs::path& file : files) {
        if (seen.contains(file.lexically_normal())) continue;
        const std::string shownAs = relativeName(file, root_);
        const std::string inPrefabs = relativeName(file, prefabRoot);
        // Seen from prefabs/, the file controllers/a.json is "../controllers/a.json", so a name
        // without the dots lies inside the folder.
        if (!inPrefabs.starts_with("..")) {
            // Cuts off ".json", five characters that the walk has made sure of: "props/crate.json"
            // becomes "props/crate".
            auto prefab = findPrefab(inPrefabs.substr(0, inPrefabs.size() - 5));
            if (!prefab) {
                AssetError error = prefab.error();
                // findPrefab leaves the file empty when it refuses a name, so the file being
                // checked is filled in.
                if (error.file.empty()) error.file = shownAs;
                errors.push_back(error);
            } else {
                checkControllers(JsonNode((*prefab)->root(), (*prefab)->file()), errors);
            }
            continue;
        }
        auto document = readJsonFile(file, shownAs);
        if (!document) {
            errors.push_back(document.error());
            continue;
        }
        // All checkers whose prefix matches are run, so one file can bring several errors; with no
        // match, parsing was the whole check.
        for (auto& checker : assetCheckers())
            if (shownAs.starts_with(checker.prefix))
                if (auto checked = checker.check(*document, shownAs); !checked)
                    errors.push_back(checked.error());
    }
    return errors;
}

}  // namespace crown::engine

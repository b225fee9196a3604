#include "engine/assets/SceneBuilder.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>

#include "engine/assets/JsonPrefab.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/json/JsonReader.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/schema/Registry.h"

namespace crown::engine {

namespace {

constexpr std::string_view kObjectKeys[] = {"name",      "tag",        "layer",   "active",
                                            "transform", "components", "children"};
constexpr std::string_view kInstanceKeys[] = {
    "name", "tag", "layer", "active", "transform", "components", "children", "prefab", "overrides"};
constexpr std::string_view kTransformKeys[] = {"position", "rotation", "scale"};

// How the object paths of one setting resolve: against the whole scene (no
// root), or inside one prefab copy, where a path starts with the name the
// prefab file gives its root.
struct Scope {
    SceneObject* root = nullptr;
    std::string rootName;
};

struct PendingSetting {
    Component* component;
    const FieldInfo* field;
    const Json* value;
    // The setting's place is made only for an error: its entry's, and its key.
    const JsonNode* entry;
    const std::string* key;
    const Scope* scope;  // null: the scene
};

// The overrides one prefab instance writes on the objects of its copy, by
// path relative to the copy's root ("" is the root, and holds the instance's own keys).
struct OverrideSet {
    struct Entry {
        JsonNode description;
        int uses = 0;
    };
    const Scope* scope;
    std::map<std::string, Entry, std::less<>> byPath;
};

// An override set, and the path of the object being created relative to its root.
struct OverrideLayer {
    OverrideSet* set;
    std::string path;
};

// The overrides that apply to one object, innermost first.
using Overrides = std::vector<std::pair<const OverrideSet*, const OverrideSet::Entry*>>;

// Name, tag, layer, active flag and transform, from a description and its overrides.
struct Properties {
    std::string name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    bool active = true;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
};

// What a path names while settings are applied: the object, or why there is
// none when "not found" would be the wrong reason (an ambiguous path).
struct Lookup {
    SceneObject* object = nullptr;
    std::string problem;
};

class Build final : public ResolveContext {
public:
    Build(Runtime& runtime, PrefabCatalog& catalog, Transform* topParent)
        : runtime_(runtime),
          catalog_(catalog),
          limits_(catalog.buildLimits()),
          topParent_(topParent) {}

    bool scene(const JsonNode& document);
    SceneObject* prefabCopy(const JsonPrefab& prefab, Transform* parent);
    bool applySettings();
    void destroyAll();
    const JsonReader& reader() const { return r_; }

    SceneObject* object(std::string_view path) override { return lookup(path).object; }
    std::string missingObject(std::string_view path) override;
    PrefabRef prefab(std::string_view name) override;
    std::string missingPrefab(std::string_view name) override;
    int layer(std::string_view name) override { return catalog_.physicsLayers().layer(name); }

private:
    SceneObject* create(const JsonNode& desc, Transform* parent, const Scope* scope,
                        const std::vector<OverrideLayer>& layers);
    SceneObject* instance(const JsonNode& desc, Transform* parent, const Scope* scope,
                          const std::vector<OverrideLayer>& layers);
    bool readOverrides(const JsonNode& desc, OverrideSet& set);
    Overrides overridesFor(const std::vector<OverrideLayer>& layers);
    SceneObject& make(const Properties& props, Transform* parent);
    void readProperties(const JsonNode& desc, Properties& out);
    int readLayer(const JsonNode& value);
    void readTransform(const JsonNode& transform, Properties& out);
    template <class T>
    void decode(const JsonNode& value, T& out);
    bool addComponents(SceneObject& object, const JsonNode& desc, const Scope* scope);
    bool addChildren(SceneObject& object, const JsonNode& desc, const Scope* scope,
                     const std::vector<OverrideLayer>& layers);
    // Where the search for each type's next unclaimed component goes on.
    using Claims = std::unordered_map<const TypeInfo*, size_t>;
    Component* claim(SceneObject& object, const TypeInfo& type, Claims& claimed);
    bool withinBound(int& count, int bound, const char* what, const JsonNode& at);
    std::string writtenName(const Json& desc);
    Lookup lookup(std::string_view path);
    Lookup sceneObject(std::string_view path);
    Lookup prefabObject(const Scope& scope, std::string_view path);

    Runtime& runtime_;
    PrefabCatalog& catalog_;
    const BuildLimits limits_;
    Transform* topParent_;             // what the build's top objects hang under
    JsonReader r_;                     // the first fault of the build, in whichever file
    std::vector<SceneObject*> roots_;  // created at the top of the build, in order
    std::vector<PendingSetting> settings_;
    std::deque<JsonNode> entries_;  // the component entries the settings come from
    std::deque<Scope> scopes_;
    std::deque<OverrideSet> overrideSets_;
    std::vector<std::string> expanding_;   // prefabs being copied, outermost first
    std::vector<JsonNode> instanceSites_;  // the instances being copied, outermost first
    int depth_ = 0;                        // objects above the one being created
    int objectCount_ = 0;                  // created by this build
    int componentCount_ = 0;               // component entries read by this build
    std::vector<std::shared_ptr<const JsonPrefab>> held_;
    const Scope* scope_ = nullptr;  // how paths resolve while settings are applied
    std::unordered_map<std::string, std::pair<SceneObject*, int>> scenePaths_;
    bool scenePathsBuilt_ = false;
};

bool Build::scene(const JsonNode& document) {
    r_.object(document, {"objects"}, "a scene (an object with \"objects\")");
    if (!document.has("objects")) r_.fail(document, "a scene needs \"objects\"");
    for (const JsonNode& object : r_.list(document["objects"], "a list of objects"))
        if (!create(object, nullptr, nullptr, {})) break;
    return r_.ok();
}

SceneObject* Build::prefabCopy(const JsonPrefab& prefab, Transform* parent) {
    if (auto self = prefab.weak_from_this().lock()) held_.push_back(std::move(self));
    expanding_ = {prefab.name()};
    Scope& scope = scopes_.emplace_back(Scope{nullptr, writtenName(prefab.root())});
    SceneObject* root = create(JsonNode(prefab.root(), prefab.file()), parent, &scope, {});
    scope.root = root;
    return root;
}

// An object of a description, with what the prefab instances around it
// override, its components and its children; null after a fault.
SceneObject* Build::create(const JsonNode& desc, Transform* parent, const Scope* scope,
                           const std::vector<OverrideLayer>& layers) {
    const bool isInstance = desc.has("prefab");
    using Keys = std::span<const std::string_view>;
    const Keys keys = isInstance ? Keys(kInstanceKeys) : Keys(kObjectKeys);
    if (!r_.object(desc, keys, "an object description")) return nullptr;
    if (isInstance) return instance(desc, parent, scope, layers);
    if (depth_ >= SceneBuilder::kMaxDepth) {
        r_.fail(desc,
                "objects nest deeper than " + std::to_string(SceneBuilder::kMaxDepth) + " levels");
        return nullptr;
    }
    // The levels below this object are one deeper, whichever file they come from.
    struct Deeper {
        int& depth;
        explicit Deeper(int& d) : depth(++d) {}
        ~Deeper() { --depth; }
    } deeper(depth_);

    if (!withinBound(objectCount_, limits_.objects, "objects", desc)) return nullptr;
    const Overrides overrides = overridesFor(layers);
    if (!desc.has("name")) r_.fail(desc, "an object needs a \"name\"");
    Properties props;
    readProperties(desc, props);
    for (auto [set, entry] : overrides) readProperties(entry->description, props);
    if (!r_.ok()) return nullptr;

    SceneObject& object = make(props, parent);
    if (!addComponents(object, desc, scope)) return nullptr;
    for (auto [set, entry] : overrides)
        if (!addComponents(object, entry->description, set->scope)) return nullptr;
    if (!addChildren(object, desc, scope, layers)) return nullptr;
    // Children an override adds are its own file's objects, beyond the prefab's reach.
    for (auto [set, entry] : overrides)
        if (!addChildren(object, entry->description, set->scope, {})) return nullptr;
    return &object;
}

// The overrides that prefab instances write on the object being created,
// innermost first, so that the outermost file (the scene) has the last word.
Overrides Build::overridesFor(const std::vector<OverrideLayer>& layers) {
    Overrides overrides;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        auto it = layer->set->byPath.find(layer->path);
        if (it == layer->set->byPath.end()) continue;
        ++it->second.uses;
        // The root's entry is the instance itself, checked already.
        if (!layer->path.empty()) r_.object(it->second.description, kObjectKeys);
        overrides.emplace_back(layer->set, &it->second);
    }
    return overrides;
}

SceneObject& Build::make(const Properties& props, Transform* parent) {
    SceneObject& object = runtime_.createObject(props.name, parent, props.active);
    if (parent == topParent_) roots_.push_back(&object);
    if (props.tag) object.setTag(*props.tag);
    if (props.layer) object.setLayer(*props.layer);
    Transform& t = object.transform();
    if (props.position) t.setLocalPosition(*props.position);
    if (props.rotation) t.setLocalRotation(*props.rotation);
    if (props.scale) t.setLocalScale(*props.scale);
    return object;
}

// The children a description lists; the override layers follow them down by name.
bool Build::addChildren(SceneObject& object, const JsonNode& desc, const Scope* scope,
                        const std::vector<OverrideLayer>& layers) {
    if (!desc.has("children")) return true;
    for (const JsonNode& child : r_.list(desc["children"], "a list of objects")) {
        std::vector<OverrideLayer> childLayers;
        if (!layers.empty()) {
            const std::string name = writtenName(child.json());
            for (auto& layer : layers)
                childLayers.push_back(
                    {layer.set, layer.path.empty() ? name : layer.path + "/" + name});
        }
        if (!create(child, &object.transform(), scope, childLayers)) return false;
    }
    return r_.ok();
}

SceneObject* Build::instance(const JsonNode& desc, Transform* parent, const Scope* scope,
                             const std::vector<OverrideLayer>& layers) {
    const JsonNode at = desc["prefab"];
    if (!at.json().is_string()) {
        r_.fail(at, expected("a prefab name", at.json()));
        return nullptr;
    }
    const std::string name = at.json().get<std::string>();
    auto prefab = catalog_.findPrefab(name);
    if (!prefab) {
        const AssetError& problem = prefab.error();
        r_.fail(at, problem.file.empty() ? problem.message
                                         : "prefab \"" + name + "\": " + problem.text());
        return nullptr;
    }
    if (std::find(expanding_.begin(), expanding_.end(), name) != expanding_.end()) {
        std::string chain;
        for (auto& p : expanding_) chain += p + " > ";
        r_.fail(at, "prefab \"" + name + "\" contains itself (" + chain + name + ")");
        return nullptr;
    }
    held_.push_back(*prefab);

    OverrideSet& set = overrideSets_.emplace_back();
    set.scope = scope;
    if (!readOverrides(desc, set)) return nullptr;

    // The copy's root is this very object: outer overrides keep their paths to it.
    std::vector<OverrideLayer> innerLayers = layers;
    innerLayers.push_back({&set, ""});

    Scope& inner = scopes_.emplace_back(Scope{nullptr, writtenName((*prefab)->root())});
    expanding_.push_back(name);
    instanceSites_.push_back(at);
    SceneObject* root =
        create(JsonNode((*prefab)->root(), (*prefab)->file()), parent, &inner, innerLayers);
    instanceSites_.pop_back();
    expanding_.pop_back();
    if (!root) return nullptr;
    inner.root = root;

    for (auto& [path, entry] : set.byPath) {
        if (entry.uses == 1) continue;
        r_.fail(entry.description, entry.uses == 0
                                       ? "prefab \"" + name + "\" has no object \"" + path + "\""
                                       : "\"" + path + "\" names " + std::to_string(entry.uses) +
                                             " objects in prefab \"" + name + "\"");
        return nullptr;
    }
    return root;
}

// An instance's own keys override its copy's root; "overrides" holds what it
// writes on the objects below, by path.
bool Build::readOverrides(const JsonNode& desc, OverrideSet& set) {
    set.byPath.emplace("", OverrideSet::Entry{desc});
    if (!desc.has("overrides")) return true;
    const JsonNode overrides = desc["overrides"];
    if (!overrides.json().is_object())
        return r_.fail(overrides,
                       expected("an object of overrides by path in the prefab", overrides.json()));
    for (const auto& [path, fragment] : r_.members(overrides)) {
        if (path.empty()) return r_.fail(fragment, "an override needs a path below the root");
        if (!fragment.json().is_object())
            return r_.fail(fragment, expected("an object", fragment.json()));
        set.byPath.emplace(path, OverrideSet::Entry{fragment});
    }
    return true;
}

void Build::readProperties(const JsonNode& desc, Properties& out) {
    if (desc.has("name")) {
        const JsonNode name = desc["name"];
        out.name = r_.name(name);
        if (out.name.find('/') != std::string::npos) r_.fail(name, "a name cannot contain '/'");
    }
    if (desc.has("tag")) {
        if (!desc["tag"].json().is_string())
            r_.fail(desc["tag"], expected("a tag", desc["tag"].json()));
        if (r_.ok()) out.tag = desc["tag"].json().get<std::string>();
    }
    if (desc.has("layer")) out.layer = readLayer(desc["layer"]);
    if (desc.has("active")) decode(desc["active"], out.active);
    if (desc.has("transform")) readTransform(desc["transform"], out);
}

int Build::readLayer(const JsonNode& value) {
    const Json& j = value.json();
    if (j.is_string()) {
        const int layer = this->layer(j.get<std::string>());
        if (layer < 0) r_.fail(value, "no layer named " + j.dump());
        return layer;
    }
    if (!j.is_number_integer() || j.get<long long>() < 0 || j.get<long long>() > 31) {
        r_.fail(value, expected("a layer from 0 to 31 or a layer name", j));
        return 0;
    }
    return j.get<int>();
}

void Build::readTransform(const JsonNode& transform, Properties& out) {
    r_.object(transform, kTransformKeys, "an object with position, rotation and scale");
    if (transform.has("position")) decode(transform["position"], out.position.emplace());
    if (transform.has("rotation")) decode(transform["rotation"], out.rotation.emplace());
    if (transform.has("scale")) decode(transform["scale"], out.scale.emplace());
}

// A value of a type the settings use, read by its codec.
template <class T>
void Build::decode(const JsonNode& value, T& out) {
    if (!r_.ok()) return;
    if (auto problem = FieldCodec<T>::decode(value.json(), out, *this); !problem.empty())
        r_.fail(value, std::move(problem));
}

bool Build::addComponents(SceneObject& object, const JsonNode& desc, const Scope* scope) {
    if (!desc.has("components")) return true;
    Claims claimed;
    for (const JsonNode& listed : r_.list(desc["components"], "a list of components")) {
        if (!withinBound(componentCount_, limits_.components, "components", listed)) return false;
        const JsonNode& entry = entries_.emplace_back(listed);
        if (!entry.has("type"))
            return r_.fail(entry, expected("a component (an object with \"type\")", entry.json()));
        const JsonNode typeName = entry["type"];
        if (!typeName.json().is_string())
            return r_.fail(typeName, expected("a component type", typeName.json()));
        const TypeInfo* type =
            Registry::global().find(typeName.json().get_ref<const std::string&>());
        if (!type) return r_.fail(typeName, "unknown component type " + typeName.json().dump());
        Component* component = claim(object, *type, claimed);
        for (auto it = entry.json().begin(); it != entry.json().end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            const FieldInfo* field = type->field(key);
            if (!field) return r_.fail(entry[key], type->name + " has no setting \"" + key + "\"");
            if (!field->settable)
                return r_.fail(entry[key],
                               "\"" + key + "\" is state of " + type->name + ", not a setting");
            settings_.push_back({component, field, &it.value(), &entry, &key, scope});
        }
    }
    return r_.ok();
}

// Counts one more of what the build creates; past the bound, an error at the
// outermost prefab instance of the build's own file, naming the chain of
// copies it was expanding: that is where the growth comes from.
bool Build::withinBound(int& count, int bound, const char* what, const JsonNode& at) {
    if (++count <= bound) return true;
    std::string chain;
    for (auto& p : expanding_) chain += (chain.empty() ? "" : " > ") + p;
    return r_.fail(instanceSites_.empty() ? at : instanceSites_.front(),
                   "more than " + std::to_string(bound) + " " + what + " in one build" +
                       (chain.empty() ? "" : " (copying prefab " + chain + ")"));
}

// The component an entry of `type` sets: the first of that exact type that no
// earlier entry of this list took (one a required-component rule added, or one
// a prefab made, when the list overrides it), else a new one. The entries of
// a type take its components in order, so each type's search goes on where
// the last one stopped: a list of thousands stays linear.
Component* Build::claim(SceneObject& object, const TypeInfo& type, Claims& claimed) {
    size_t& from = claimed[&type];
    const auto& components = object.components();
    for (; from < components.size(); ++from)
        if (components[from]->type() == &type) return components[from++].get();
    Component* c = &type.add(object);
    from = components.size();  // what the add made is taken or of other types
    return c;
}

// The name a file gives an object: its "name", or for a prefab instance
// without one, the name of the prefab's root, followed through prefabs that
// are unnamed copies of others. A chain that comes back to a prefab it passed
// has no name; building it reports that the prefab contains itself.
std::string Build::writtenName(const Json& desc) {
    std::vector<std::string> passed;
    std::shared_ptr<const JsonPrefab> holding;  // the prefab `at` points into
    for (const Json* at = &desc; at->is_object();) {
        if (auto it = at->find("name"); it != at->end() && it->is_string())
            return it->get<std::string>();
        auto it = at->find("prefab");
        if (it == at->end() || !it->is_string()) break;
        const std::string& name = it->get_ref<const std::string&>();
        if (std::find(passed.begin(), passed.end(), name) != passed.end()) break;
        passed.push_back(name);
        auto found = catalog_.findPrefab(name);
        if (!found) break;
        holding = *found;
        at = &holding->root();
    }
    return {};
}

bool Build::applySettings() {
    for (auto& s : settings_) {
        scope_ = s.scope;
        if (auto problem = s.field->write(*s.component, *s.value, *this); !problem.empty())
            return r_.fail((*s.entry)[*s.key], std::move(problem));
    }
    return true;
}

void Build::destroyAll() {
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        if (!(*it)->destroyed()) runtime_.destroyImmediate(**it);
    roots_.clear();
}

Lookup Build::lookup(std::string_view path) {
    return scope_ ? prefabObject(*scope_, path) : sceneObject(path);
}

std::string Build::missingObject(std::string_view path) {
    Lookup found = lookup(path);
    return found.problem.empty() ? ResolveContext::missingObject(path) : found.problem;
}

Lookup Build::sceneObject(std::string_view path) {
    if (!scenePathsBuilt_) {
        scenePathsBuilt_ = true;
        std::vector<std::pair<SceneObject*, std::string>> todo;
        for (SceneObject* root : roots_) todo.emplace_back(root, root->name());
        while (!todo.empty()) {
            auto [o, p] = std::move(todo.back());
            todo.pop_back();
            for (Transform* child : o->transform().children())
                todo.emplace_back(&child->object(), p + "/" + child->object().name());
            auto& slot = scenePaths_[std::move(p)];
            if (slot.second++ == 0) slot.first = o;
        }
    }
    auto it = scenePaths_.find(std::string(path));
    if (it == scenePaths_.end()) return {};
    if (it->second.second > 1)
        return {nullptr, "\"" + std::string(path) + "\" names " +
                             std::to_string(it->second.second) +
                             " objects; a reference needs a unique path"};
    return {it->second.first, {}};
}

Lookup Build::prefabObject(const Scope& scope, std::string_view path) {
    const size_t slash = path.find('/');
    if (path.substr(0, slash) != scope.rootName || !scope.root)
        return {nullptr, "no object at path \"" + std::string(path) +
                             "\" (paths in a prefab start with its root, \"" + scope.rootName +
                             "\")"};
    if (slash == std::string_view::npos) return {scope.root, {}};
    std::vector<SceneObject*> level{scope.root};
    std::string_view rest = path.substr(slash + 1);
    while (!level.empty()) {
        const size_t next = rest.find('/');
        const std::string_view name = rest.substr(0, next);
        std::vector<SceneObject*> found;
        for (SceneObject* o : level)
            for (Transform* child : o->transform().children())
                if (child->object().name() == name) found.push_back(&child->object());
        level = std::move(found);
        if (next == std::string_view::npos) break;
        rest = rest.substr(next + 1);
    }
    if (level.size() > 1)
        return {nullptr, "\"" + std::string(path) + "\" names " + std::to_string(level.size()) +
                             " objects; a reference needs a unique path"};
    return {level.empty() ? nullptr : level.front(), {}};
}

PrefabRef Build::prefab(std::string_view name) {
    auto found = catalog_.findPrefab(name);
    if (!found) return nullptr;
    held_.push_back(*found);
    return *found;
}

// A prefab that is there but broken says what is wrong with it.
std::string Build::missingPrefab(std::string_view name) {
    auto found = catalog_.findPrefab(name);
    if (found || found.error().file.empty()) return ResolveContext::missingPrefab(name);
    return "prefab \"" + std::string(name) + "\": " + found.error().text();
}

}  // namespace

Result<void> SceneBuilder::buildScene(const Json& scene, const std::string& file, bool keep) {
    Runtime::Batch batch(runtime_);
    Build build(runtime_, catalog_, nullptr);
    const bool ok = build.scene(JsonNode(scene, file)) && build.applySettings();
    if (!ok || !keep) build.destroyAll();
    return build.reader().result();
}

Result<SceneObject*> SceneBuilder::buildPrefab(const JsonPrefab& prefab, Transform* parent,
                                               bool keep) {
    Runtime::Batch batch(runtime_);
    Build build(runtime_, catalog_, parent);
    SceneObject* root = build.prefabCopy(prefab, parent);
    const bool ok = root && build.applySettings();
    if (!ok || !keep) build.destroyAll();
    return build.reader().result(keep ? root : nullptr);
}

}  // namespace crown::engine

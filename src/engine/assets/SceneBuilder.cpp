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
#include "engine/physics/PhysicsLayers.h"
#include "engine/schema/Registry.h"

namespace crown::engine {

namespace {

constexpr std::string_view kObjectKeys[] = {"name",      "tag",        "layer",   "active",
                                            "transform", "components", "children"};
constexpr std::string_view kInstanceKeys[] = {"prefab", "overrides"};

bool isOneOf(std::string_view key, std::span<const std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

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
    const std::string* file;
    // The setting's pointer is made only for an error: its entry's, and its key.
    const std::string* entryPointer;
    const std::string* key;
    const Scope* scope;  // null: the scene
};

// The overrides one prefab instance writes on the objects of its copy, by
// path relative to the copy's root ("" is the root, and holds the instance's own keys).
struct OverrideSet {
    struct Entry {
        const Json* description;
        std::string pointer;
        int uses = 0;
    };
    const std::string* file;
    const Scope* scope;
    std::map<std::string, Entry, std::less<>> byPath;
};

// An override set, and the path of the object being created relative to its root.
struct OverrideLayer {
    OverrideSet* set;
    std::string path;
};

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

class Build final : public ResolveContext {
public:
    Build(Runtime& runtime, PrefabCatalog& catalog, Transform* topParent)
        : runtime_(runtime), catalog_(catalog), topParent_(topParent) {}

    bool scene(const Json& document, const std::string& file);
    SceneObject* prefabCopy(const JsonPrefab& prefab, Transform* parent);
    bool applySettings();
    void destroyAll();
    const AssetError& error() const { return error_; }

    SceneObject* object(std::string_view path) override;
    PrefabRef prefab(std::string_view name) override;
    int layer(std::string_view name) override { return catalog_.physicsLayers().layer(name); }

private:
    bool fail(const std::string& file, std::string pointer, std::string message) {
        error_ = {file, std::move(pointer), std::move(message)};
        return false;
    }
    SceneObject* create(const Json& desc, const std::string& file, const std::string& pointer,
                        Transform* parent, const Scope* scope,
                        const std::vector<OverrideLayer>& layers);
    SceneObject* instance(const Json& desc, const std::string& file, const std::string& pointer,
                          Transform* parent, const Scope* scope,
                          const std::vector<OverrideLayer>& layers);
    bool readProperties(const Json& desc, const std::string& file, const std::string& pointer,
                        Properties& out);
    bool addComponents(SceneObject& object, const Json& desc, const std::string& file,
                       const std::string& pointer, const Scope* scope);
    Component* claim(SceneObject& object, const TypeInfo& type, std::vector<Component*>& claimed);
    std::string writtenName(const Json& desc);
    SceneObject* sceneObject(std::string_view path);
    SceneObject* prefabObject(const Scope& scope, std::string_view path);

    Runtime& runtime_;
    PrefabCatalog& catalog_;
    Transform* topParent_;  // what the build's top objects hang under
    AssetError error_;
    std::vector<SceneObject*> roots_;  // created at the top of the build, in order
    std::vector<PendingSetting> settings_;
    std::deque<std::string> entryPointers_;
    std::deque<Scope> scopes_;
    std::deque<OverrideSet> overrideSets_;
    std::vector<std::string> expanding_;  // prefabs being copied, outermost first
    int depth_ = 0;                       // objects above the one being created
    std::vector<std::shared_ptr<const JsonPrefab>> held_;
    // While settings are applied: how paths resolve, and why a lookup failed
    // when "not found" would be the wrong reason.
    const Scope* scope_ = nullptr;
    std::string lookupProblem_;
    std::unordered_map<std::string, std::pair<SceneObject*, int>> scenePaths_;
    bool scenePathsBuilt_ = false;
};

bool Build::scene(const Json& document, const std::string& file) {
    if (!document.is_object())
        return fail(file, "", expected("a scene (an object with \"objects\")", document));
    for (auto& [key, value] : document.items())
        if (key != "objects")
            return fail(file, childPointer("", key), "unknown key \"" + key + "\"");
    auto objects = document.find("objects");
    if (objects == document.end()) return fail(file, "", "a scene needs \"objects\"");
    if (!objects->is_array())
        return fail(file, "/objects", expected("a list of objects", *objects));
    for (size_t i = 0; i < objects->size(); ++i)
        if (!create((*objects)[i], file, childPointer("/objects", i), nullptr, nullptr, {}))
            return false;
    return true;
}

SceneObject* Build::prefabCopy(const JsonPrefab& prefab, Transform* parent) {
    if (auto self = prefab.weak_from_this().lock()) held_.push_back(std::move(self));
    expanding_ = {prefab.name()};
    Scope& scope = scopes_.emplace_back(Scope{nullptr, writtenName(prefab.root())});
    SceneObject* root = create(prefab.root(), prefab.file(), "", parent, &scope, {});
    scope.root = root;
    return root;
}

SceneObject* Build::create(const Json& desc, const std::string& file, const std::string& pointer,
                           Transform* parent, const Scope* scope,
                           const std::vector<OverrideLayer>& layers) {
    if (!desc.is_object()) {
        fail(file, pointer, expected("an object description", desc));
        return nullptr;
    }
    const bool isInstance = desc.contains("prefab");
    for (auto& [key, value] : desc.items())
        if (!isOneOf(key, kObjectKeys) && !(isInstance && isOneOf(key, kInstanceKeys))) {
            fail(file, childPointer(pointer, key), "unknown key \"" + key + "\"");
            return nullptr;
        }
    if (isInstance) return instance(desc, file, pointer, parent, scope, layers);
    if (depth_ >= SceneBuilder::kMaxDepth) {
        fail(file, pointer,
             "objects nest deeper than " + std::to_string(SceneBuilder::kMaxDepth) + " levels");
        return nullptr;
    }
    // The levels below this object are one deeper, whichever file they come from.
    struct Deeper {
        int& depth;
        explicit Deeper(int& d) : depth(++d) {}
        ~Deeper() { --depth; }
    } deeper(depth_);

    // Overrides that prefab instances write on this object, innermost first,
    // so that the outermost file (the scene) has the last word.
    std::vector<std::pair<const OverrideSet*, const OverrideSet::Entry*>> overrides;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        auto it = layer->set->byPath.find(layer->path);
        if (it == layer->set->byPath.end()) continue;
        ++it->second.uses;
        if (!layer->path.empty())  // the root's entry is the instance itself, checked already
            for (auto& [key, value] : it->second.description->items())
                if (!isOneOf(key, kObjectKeys)) {
                    fail(*layer->set->file, childPointer(it->second.pointer, key),
                         "unknown key \"" + key + "\"");
                    return nullptr;
                }
        overrides.emplace_back(layer->set, &it->second);
    }

    if (!desc.contains("name")) {
        fail(file, pointer, "an object needs a \"name\"");
        return nullptr;
    }
    Properties props;
    if (!readProperties(desc, file, pointer, props)) return nullptr;
    for (auto [set, entry] : overrides)
        if (!readProperties(*entry->description, *set->file, entry->pointer, props)) return nullptr;

    SceneObject& object = runtime_.createObject(props.name, parent, props.active);
    if (parent == topParent_) roots_.push_back(&object);
    if (props.tag) object.setTag(*props.tag);
    if (props.layer) object.setLayer(*props.layer);
    Transform& t = object.transform();
    if (props.position) t.setLocalPosition(*props.position);
    if (props.rotation) t.setLocalRotation(*props.rotation);
    if (props.scale) t.setLocalScale(*props.scale);

    if (!addComponents(object, desc, file, pointer, scope)) return nullptr;
    for (auto [set, entry] : overrides)
        if (!addComponents(object, *entry->description, *set->file, entry->pointer, set->scope))
            return nullptr;

    if (auto children = desc.find("children"); children != desc.end()) {
        if (!children->is_array()) {
            fail(file, childPointer(pointer, "children"), expected("a list of objects", *children));
            return nullptr;
        }
        for (size_t i = 0; i < children->size(); ++i) {
            const Json& child = (*children)[i];
            std::vector<OverrideLayer> childLayers;
            if (!layers.empty()) {
                const std::string name = writtenName(child);
                for (auto& layer : layers)
                    childLayers.push_back(
                        {layer.set, layer.path.empty() ? name : layer.path + "/" + name});
            }
            if (!create(child, file, childPointer(childPointer(pointer, "children"), i),
                        &object.transform(), scope, childLayers))
                return nullptr;
        }
    }
    // Children an override adds are its own file's objects, beyond the prefab's reach.
    for (auto [set, entry] : overrides) {
        auto children = entry->description->find("children");
        if (children == entry->description->end()) continue;
        const std::string at = childPointer(entry->pointer, "children");
        if (!children->is_array()) {
            fail(*set->file, at, expected("a list of objects", *children));
            return nullptr;
        }
        for (size_t i = 0; i < children->size(); ++i)
            if (!create((*children)[i], *set->file, childPointer(at, i), &object.transform(),
                        set->scope, {}))
                return nullptr;
    }
    return &object;
}

SceneObject* Build::instance(const Json& desc, const std::string& file, const std::string& pointer,
                             Transform* parent, const Scope* scope,
                             const std::vector<OverrideLayer>& layers) {
    const std::string at = childPointer(pointer, "prefab");
    if (!desc["prefab"].is_string()) {
        fail(file, at, expected("a prefab name", desc["prefab"]));
        return nullptr;
    }
    const std::string name = desc["prefab"].get<std::string>();
    AssetError problem;
    auto prefab = catalog_.findPrefab(name, problem);
    if (!prefab) {
        fail(file, at,
             problem.file.empty() ? problem.message : "prefab \"" + name + "\": " + problem.text());
        return nullptr;
    }
    if (std::find(expanding_.begin(), expanding_.end(), name) != expanding_.end()) {
        std::string chain;
        for (auto& p : expanding_) chain += p + " > ";
        fail(file, at, "prefab \"" + name + "\" contains itself (" + chain + name + ")");
        return nullptr;
    }
    held_.push_back(prefab);

    OverrideSet& set = overrideSets_.emplace_back();
    set.file = &file;
    set.scope = scope;
    set.byPath[""] = {&desc, pointer};
    if (auto overrides = desc.find("overrides"); overrides != desc.end()) {
        const std::string overridesAt = childPointer(pointer, "overrides");
        if (!overrides->is_object()) {
            fail(file, overridesAt,
                 expected("an object of overrides by path in the prefab", *overrides));
            return nullptr;
        }
        for (auto& [path, fragment] : overrides->items()) {
            const std::string fragmentAt = childPointer(overridesAt, path);
            if (!fragment.is_object() || path.empty()) {
                fail(file, fragmentAt,
                     path.empty() ? "an override needs a path below the root"
                                  : expected("an object", fragment));
                return nullptr;
            }
            set.byPath[path] = {&fragment, fragmentAt};
        }
    }

    // The copy's root is this very object: outer overrides keep their paths to it.
    std::vector<OverrideLayer> innerLayers = layers;
    innerLayers.push_back({&set, ""});

    Scope& inner = scopes_.emplace_back(Scope{nullptr, writtenName(prefab->root())});
    expanding_.push_back(name);
    SceneObject* root = create(prefab->root(), prefab->file(), "", parent, &inner, innerLayers);
    expanding_.pop_back();
    if (!root) return nullptr;
    inner.root = root;

    for (auto& [path, entry] : set.byPath) {
        if (entry.uses == 1) continue;
        fail(file, entry.pointer,
             entry.uses == 0 ? "prefab \"" + name + "\" has no object \"" + path + "\""
                             : "\"" + path + "\" names " + std::to_string(entry.uses) +
                                   " objects in prefab \"" + name + "\"");
        return nullptr;
    }
    return root;
}

bool Build::readProperties(const Json& desc, const std::string& file, const std::string& pointer,
                           Properties& out) {
    if (auto it = desc.find("name"); it != desc.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
            return fail(file, childPointer(pointer, "name"), expected("a name", *it));
        if (it->get_ref<const std::string&>().find('/') != std::string::npos)
            return fail(file, childPointer(pointer, "name"), "a name cannot contain '/'");
        out.name = it->get<std::string>();
    }
    if (auto it = desc.find("tag"); it != desc.end()) {
        if (!it->is_string())
            return fail(file, childPointer(pointer, "tag"), expected("a tag", *it));
        out.tag = it->get<std::string>();
    }
    if (auto it = desc.find("layer"); it != desc.end()) {
        int layer = it->is_string() ? this->layer(it->get<std::string>()) : 0;
        std::string problem;
        if (it->is_string()) {
            if (layer < 0) problem = "no layer named " + it->dump();
        } else if (!it->is_number_integer() || it->get<long long>() < 0 ||
                   it->get<long long>() > 31) {
            problem = expected("a layer from 0 to 31 or a layer name", *it);
        } else {
            layer = it->get<int>();
        }
        if (!problem.empty()) return fail(file, childPointer(pointer, "layer"), problem);
        out.layer = layer;
    }
    if (auto it = desc.find("active"); it != desc.end()) {
        if (auto problem = FieldCodec<bool>::decode(*it, out.active, *this); !problem.empty())
            return fail(file, childPointer(pointer, "active"), problem);
    }
    auto transform = desc.find("transform");
    if (transform == desc.end()) return true;
    if (!transform->is_object())
        return fail(file, childPointer(pointer, "transform"),
                    expected("an object with position, rotation and scale", *transform));
    for (auto& [key, value] : transform->items()) {
        std::string problem;
        if (key == "position") {
            problem = FieldCodec<Vec3>::decode(value, out.position.emplace(), *this);
        } else if (key == "rotation") {
            problem = FieldCodec<Quat>::decode(value, out.rotation.emplace(), *this);
        } else if (key == "scale") {
            problem = FieldCodec<Vec3>::decode(value, out.scale.emplace(), *this);
        } else {
            problem = "unknown key \"" + key + "\" (a transform has position, rotation, scale)";
        }
        if (!problem.empty())
            return fail(file, childPointer(childPointer(pointer, "transform"), key), problem);
    }
    return true;
}

bool Build::addComponents(SceneObject& object, const Json& desc, const std::string& file,
                          const std::string& pointer, const Scope* scope) {
    auto list = desc.find("components");
    if (list == desc.end()) return true;
    if (!list->is_array())
        return fail(file, childPointer(pointer, "components"),
                    expected("a list of components", *list));
    std::vector<Component*> claimed;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const std::string& entryAt =
            entryPointers_.emplace_back(childPointer(childPointer(pointer, "components"), i));
        if (!entry.is_object() || !entry.contains("type"))
            return fail(file, entryAt, expected("a component (an object with \"type\")", entry));
        const Json& typeName = entry["type"];
        if (!typeName.is_string())
            return fail(file, childPointer(entryAt, "type"),
                        expected("a component type", typeName));
        const TypeInfo* type = Registry::global().find(typeName.get_ref<const std::string&>());
        if (!type)
            return fail(file, childPointer(entryAt, "type"),
                        "unknown component type " + typeName.dump());
        Component* component = claim(object, *type, claimed);
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            const FieldInfo* field = type->field(key);
            if (!field)
                return fail(file, childPointer(entryAt, key),
                            type->name + " has no setting \"" + key + "\"");
            if (!field->settable)
                return fail(file, childPointer(entryAt, key),
                            "\"" + key + "\" is state of " + type->name + ", not a setting");
            settings_.push_back({component, field, &it.value(), &file, &entryAt, &key, scope});
        }
    }
    return true;
}

// The component an entry of `type` sets: the first of that exact type that no
// earlier entry of this list took (one a required-component rule added, or one
// a prefab made, when the list overrides it), else a new one.
Component* Build::claim(SceneObject& object, const TypeInfo& type,
                        std::vector<Component*>& claimed) {
    for (auto& owned : object.components()) {
        Component* c = owned.get();
        if (c->type() == &type && std::find(claimed.begin(), claimed.end(), c) == claimed.end()) {
            claimed.push_back(c);
            return c;
        }
    }
    Component* c = &type.add(object);
    claimed.push_back(c);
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
        AssetError ignored;
        holding = catalog_.findPrefab(name, ignored);
        if (!holding) break;
        at = &holding->root();
    }
    return {};
}

bool Build::applySettings() {
    for (auto& s : settings_) {
        scope_ = s.scope;
        lookupProblem_.clear();
        std::string problem = s.field->write(*s.component, *s.value, *this);
        if (problem.empty()) continue;
        // A lookup that knows better than "not found" (an ambiguous path, a
        // broken prefab) says so, keeping the codec's "item N: " prefix.
        if (!lookupProblem_.empty()) {
            size_t tail =
                std::min(problem.rfind("no object at path"), problem.rfind("no prefab named"));
            problem = (tail == std::string::npos ? "" : problem.substr(0, tail)) + lookupProblem_;
        }
        return fail(*s.file, childPointer(*s.entryPointer, *s.key), std::move(problem));
    }
    return true;
}

void Build::destroyAll() {
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        if (!(*it)->destroyed()) runtime_.destroyImmediate(**it);
    roots_.clear();
}

SceneObject* Build::object(std::string_view path) {
    return scope_ ? prefabObject(*scope_, path) : sceneObject(path);
}

SceneObject* Build::sceneObject(std::string_view path) {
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
    if (it == scenePaths_.end()) return nullptr;
    if (it->second.second > 1) {
        lookupProblem_ = "\"" + std::string(path) + "\" names " +
                         std::to_string(it->second.second) +
                         " objects; a reference needs a unique path";
        return nullptr;
    }
    return it->second.first;
}

SceneObject* Build::prefabObject(const Scope& scope, std::string_view path) {
    const size_t slash = path.find('/');
    if (path.substr(0, slash) != scope.rootName || !scope.root) {
        lookupProblem_ = "no object at path \"" + std::string(path) +
                         "\" (paths in a prefab start with its root, \"" + scope.rootName + "\")";
        return nullptr;
    }
    if (slash == std::string_view::npos) return scope.root;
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
    if (level.size() > 1) {
        lookupProblem_ = "\"" + std::string(path) + "\" names " + std::to_string(level.size()) +
                         " objects; a reference needs a unique path";
        return nullptr;
    }
    return level.empty() ? nullptr : level.front();
}

PrefabRef Build::prefab(std::string_view name) {
    AssetError problem;
    auto found = catalog_.findPrefab(name, problem);
    if (!found) {
        if (!problem.file.empty())
            lookupProblem_ = "prefab \"" + std::string(name) + "\": " + problem.text();
        return nullptr;
    }
    held_.push_back(found);
    return found;
}

}  // namespace

std::optional<AssetError> SceneBuilder::buildScene(const Json& scene, const std::string& file,
                                                   bool keep) {
    Runtime::Batch batch(runtime_);
    Build build(runtime_, catalog_, nullptr);
    const bool ok = build.scene(scene, file) && build.applySettings();
    if (!ok || !keep) build.destroyAll();
    if (!ok) return build.error();
    return std::nullopt;
}

SceneObject* SceneBuilder::buildPrefab(const JsonPrefab& prefab, Transform* parent,
                                       AssetError& error, bool keep) {
    Runtime::Batch batch(runtime_);
    Build build(runtime_, catalog_, parent);
    SceneObject* root = build.prefabCopy(prefab, parent);
    const bool ok = root && build.applySettings();
    if (!ok || !keep) build.destroyAll();
    if (!ok) {
        error = build.error();
        return nullptr;
    }
    return keep ? root : nullptr;
}

}  // namespace crown::engine

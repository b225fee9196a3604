/*
 * Answers which components match a type and which objects carry a tag, from lists built by one
 * pass on the first query. After that, the add, tag-change and drop calls patch the lists already
 * built and pass over types and tags not yet asked for. Lists stay sorted by object id, which the
 * binary-search inserts rely on.
 */
#include "engine/core/SceneIndex.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace crown::engine {

namespace {
bool destroyed(const Component* c) {
    return c->object().destroyed();
}
bool destroyedObject(const SceneObject* o) {
    return o->destroyed();
}
}  // namespace

const std::vector<Component*>& SceneIndex::components(std::type_index type, Match match,
                                                      const std::vector<Component*>& all) {
    auto found = groups_.find(type);
    if (found != groups_.end()) return found->second.members;
    // Map nodes do not move, so references returned earlier survive new groups, though their
    // contents still change.
    Group& group = groups_[type];
    group.match = match;
    // Attachment order can differ from object order: components attached to objects 1, 2, then 1
    // again must end up as 1, 1, 2.
    for (Component* c : all)
        if (match(*c)) group.members.push_back(c);
    // Creation order already has each object's components in order.
    std::stable_sort(
        group.members.begin(), group.members.end(),
        [](const Component* a, const Component* b) { return a->object().id() < b->object().id(); });
    return group.members;
}

const std::vector<SceneObject*>& SceneIndex::tagged(
    std::string_view tag, const std::vector<std::shared_ptr<SceneObject>>& all) {
    auto found = tags_.find(tag);
    if (found != tags_.end()) return found->second;
    // A tag nobody carries still gets an empty list, so asking again needs no second walk.
    std::vector<SceneObject*>& objects = tags_[std::string(tag)];
    for (const auto& o : all)
        if (o->compareTag(tag)) objects.push_back(o.get());
    return objects;
}

void SceneIndex::componentAdded(Component& component) {
    for (auto& [type, group] : groups_)
        if (group.match(component)) insertInOrder(group.members, &component);
}

void SceneIndex::objectAdded(SceneObject& object) {
    if (auto found = tags_.find(object.tag()); found != tags_.end())
        insertInOrder(found->second, &object);
}

// The object must already hold its new tag, because objectAdded files it under object.tag().
void SceneIndex::tagChanged(SceneObject& object, const std::string& oldTag) {
    if (auto found = tags_.find(oldTag); found != tags_.end()) std::erase(found->second, &object);
    objectAdded(object);
}

// Has to run before destroyed objects are freed, since the tests read through each pointer.
void SceneIndex::dropDestroyed() {
    for (auto& [type, group] : groups_) std::erase_if(group.members, destroyed);
    for (auto& [tag, objects] : tags_) std::erase_if(objects, destroyedObject);
}

void SceneIndex::insertInOrder(std::vector<Component*>& members, Component* component) {
    // A component joins its object last, so it goes after everything of its
    // object and of older ones: nearly always at the end.
    const auto at =
        std::upper_bound(members.begin(), members.end(), component->object().id(),
                         [](auto id, const Component* c) { return id < c->object().id(); });
    // With owners 1, 3, 3, 5, a new component of object 3 lands just before 5.
    members.insert(at, component);
}

void SceneIndex::insertInOrder(std::vector<SceneObject*>& objects, SceneObject* object) {
    const auto at = std::upper_bound(objects.begin(), objects.end(), object->id(),
                                     [](auto id, const SceneObject* o) { return id < o->id(); });
    objects.insert(at, object);
}

}  // namespace crown::engine

#pragma once
// The runtime's look-ups: the components of a type and the objects with a
// tag, kept as they come and go so that a query needs no walk over the whole
// scene. A group is made on its first query and kept up to date from then on.
// Each group is in the order a walk over the objects in creation order (and
// each object's components in order) would meet its members; members whose
// object is destroyed stay until the end of the frame, for the caller to skip.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace crown::engine {

class Component;
class SceneObject;

class SceneIndex {
public:
    using Match = bool (*)(const Component&);

    // The components that `match`, kept under `type`; `all` is every component
    // there is, in creation order, read when the group is first asked for.
    const std::vector<Component*>& components(std::type_index type, Match match,
                                              const std::vector<Component*>& all);
    // The objects with this tag; `all` is every object, read the first time.
    const std::vector<SceneObject*>& tagged(std::string_view tag,
                                            const std::vector<std::shared_ptr<SceneObject>>& all);

    void componentAdded(Component& component);
    void objectAdded(SceneObject& object);
    void tagChanged(SceneObject& object, const std::string& oldTag);
    // Drops what belongs to destroyed objects.
    void dropDestroyed();

private:
    struct Group {
        Match match;
        std::vector<Component*> members;
    };
    static void insertInOrder(std::vector<Component*>& members, Component* component);
    static void insertInOrder(std::vector<SceneObject*>& objects, SceneObject* object);

    std::map<std::type_index, Group> groups_;
    std::map<std::string, std::vector<SceneObject*>, std::less<>> tags_;
};

}  // namespace crown::engine

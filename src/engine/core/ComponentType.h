#pragma once
// What the runtime knows of a component type: its name, how to add and find it
// on an object, and the operations that repeated invocation, buttons and
// notifications call by name. The settings a scene may write are described a
// layer up (engine/schema), which fills this record as each type registers.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace crown::engine {

class Component;
class SceneObject;

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component&(SceneObject&)> add;
    std::function<Component*(SceneObject&)> find;
    std::vector<std::pair<std::string, std::function<void(Component&)>>> operations;

    const std::function<void(Component&)>* operation(std::string_view operationName) const;
};

// Every registered component type by its C++ type; the runtime stamps each
// component with its record as it is attached.
class ComponentTypes {
public:
    static ComponentTypes& global();

    // The record must outlive the program's components (registrations are static).
    void add(const ComponentType& type);
    const ComponentType* find(const std::type_info& type) const;

private:
    std::map<std::type_index, const ComponentType*> byType_;
};

}  // namespace crown::engine

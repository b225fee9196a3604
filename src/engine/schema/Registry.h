#pragma once
// The component registry: every component type, its settings, its readable
// state and its operations, by name. Scenes, buttons, notifications and
// repeated invocation reach components through it.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/ComponentType.h"

namespace crown::engine {

using Json = nlohmann::json;
class Component;
class SceneObject;
class ResolveContext;

// A bound that every number of a setting keeps: a scene that breaks it is
// refused where it writes the value.
struct FieldCheck {
    std::string text;  // "above 0", "at least 0", "from 0 to 1"
    std::function<bool(double)> holds;
};

struct FieldInfo {
    std::string name;
    std::string kind;      // "number", "bool", "string", "vector3", "reference", ...
    bool settable = true;  // false: readable state only
    std::function<Json(const Component&)> read;
    // Writes a value from a scene; returns an error message, or empty. A
    // value that breaks a check is refused and leaves the field as it was.
    std::function<std::string(Component&, const Json&, ResolveContext&)> write;
    // Settings only: the value of a new component, the bounds of its numbers
    // and, for an enum, the names in the order of its values.
    std::function<Json()> defaultValue;
    std::vector<FieldCheck> checks;
    std::vector<std::string> names;

    // The message for the first of `numbers` (a setting's numbers, in the
    // order of `written`, the JSON they were read from) that breaks a check.
    std::string checkNumbers(std::span<const double> numbers, const Json& written) const;
};

// The runtime's record of the type, plus the fields scenes write and the
// simulator reads.
struct TypeInfo : ComponentType {
    std::vector<FieldInfo> fields;

    const FieldInfo* field(std::string_view fieldName) const;
};

template <class T>
class Schema;

class Registry {
public:
    static Registry& global();

    template <class T>
    bool add(std::string name);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(const std::type_info& type) const;
    std::vector<const TypeInfo*> all() const;

private:
    TypeInfo& insert(std::string name, std::type_index type);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace crown::engine

#include "engine/schema/Schema.h"

namespace crown::engine {

template <class T>
bool Registry::add(std::string name) {
    TypeInfo& info = insert(std::move(name), typeid(T));
    info.add = [](SceneObject& o) -> Component& { return o.add<T>(); };
    info.find = [](SceneObject& o) -> Component* { return o.get<T>(); };
    Schema<T> schema(info);
    if constexpr (requires { describe(schema); }) describe(schema);
    return true;
}

}  // namespace crown::engine

// Registers a component type under its own name; place once in its .cpp file.
#define CROWN_COMPONENT(Type)                                   \
    [[maybe_unused]] static const bool crownRegistered_##Type = \
        ::crown::engine::Registry::global().add<Type>(#Type)

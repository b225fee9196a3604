/*
 * Finds component records by C++ type and operations by name, giving null when nothing matches.
 */
#include "engine/core/ComponentType.h"

namespace crown::engine {

const std::function<void(Component&)>* ComponentType::operation(
    std::string_view operationName) const {
    for (auto& [name, fn] : operations)
        if (name == operationName) return &fn;
    return nullptr;
}

// Built on first use, so static registrations can reach it in whatever order they run.
ComponentTypes& ComponentTypes::global() {
    static ComponentTypes types;
    return types;
}

// Keeps only the address; a later record for the same type replaces it.
void ComponentTypes::add(const ComponentType& type) {
    byType_[type.type] = &type;
}

const ComponentType* ComponentTypes::find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

}  // namespace crown::engine

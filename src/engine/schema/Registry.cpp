/*
 * Keeps the one record per component type that scenes and bindings look up by name or by C++ type.
 * Registry::add has insert create a bare record, then fills in its functions and fields through
 * the returned reference.
 */
#include "engine/schema/Registry.h"

#include <cstdio>
#include <cstdlib>

namespace crown::engine {

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

std::string FieldInfo::checkNumbers(std::span<const double> numbers, const Json& written) const {
    // Both sequences share their order: with "above 0", [1, -2, 3] gives "item 1: expected a
    // number above 0, got -2". A lone number gets no item prefix.
    for (size_t i = 0; i < numbers.size(); ++i)
        for (const FieldCheck& check : checks) {
            if (check.holds(numbers[i])) continue;
            const bool one = !written.is_array();
            return (one ? "" : "item " + std::to_string(i) + ": ") + "expected a number " +
                   check.text + ", got " + (one ? written : written[i]).dump();
        }
    return {};
}

Registry& Registry::global() {
    // Built on the first call, so static registrations in other .cpp files can run in any order.
    static Registry registry;
    return registry;
}

TypeInfo& Registry::insert(std::string name, std::type_index type) {
    // Two types under one name would leave scenes ambiguous and the replaced
    // entry dangling: stop at start-up, in every build.
    if (byName_.contains(name)) {
        std::fprintf(stderr, "crownrun: component type \"%s\" registered twice\n", name.c_str());
        std::abort();
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo& ref = *info;
    byType_[type] = &ref;
    ComponentTypes::global().add(ref);
    // Moves only the owning pointer: the record stays in place on the heap, so ref and the byType_
    // entry remain valid.
    byName_[std::move(name)] = std::move(info);
    return ref;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> list;
    // The map is ordered, so the list comes out sorted by name.
    for (auto& [name, info] : byName_) list.push_back(info.get());
    return list;
}

}  // namespace crown::engine

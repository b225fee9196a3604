/*
 * Keeps one instance of each look under its name, filled by static initialisers in the look files
 * and read by name afterwards.
 */
#include "render/looks/LookRegistry.h"

#include <cstdio>
#include <cstdlib>

namespace crown::render {

LookRegistry& LookRegistry::global() {
    // Built on the first call, so it exists for whichever file's initialiser registers first.
    static LookRegistry registry;
    return registry;
}

bool LookRegistry::add(std::string_view name, std::unique_ptr<Look> look) {
    if (byName_.contains(name)) {
        std::fprintf(stderr, "crownrun: look \"%.*s\" registered twice\n",
                     static_cast<int>(name.size()), name.data());
        std::abort();
    }
    byName_.emplace(std::string(name), std::move(look));
    // The result only gives CROWN_LOOK a value to initialise its static with.
    return true;
}

const Look* LookRegistry::find(std::string_view name) const {
    // The registry keeps ownership; an unknown name yields null.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

std::vector<std::string> LookRegistry::names() const {
    std::vector<std::string> list;
    for (const auto& [name, look] : byName_) list.push_back(name);
    return list;
}

}  // namespace crown::render

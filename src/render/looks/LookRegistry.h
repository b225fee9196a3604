#pragma once
// Every look by its name. Each look file registers itself once:
//
//     CROWN_LOOK(GateLook, "gate");
//
// and the name is then one a scene's Visual may give (engine/view/Visual.h
// lists them for the asset checker; a test keeps the lists equal).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/looks/Look.h"

namespace crown::render {

class LookRegistry {
public:
    static LookRegistry& global();

    // Stops the program when the name is taken: two looks under one name
    // would leave scenes ambiguous.
    bool add(std::string_view name, std::unique_ptr<Look> look);
    const Look* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::unique_ptr<Look>, std::less<>> byName_;
};

}  // namespace crown::render

#define CROWN_LOOK(Type, name)                                      \
    [[maybe_unused]] static const bool crownLookRegistered_##Type = \
        ::crown::render::LookRegistry::global().add(name, std::make_unique<Type>())

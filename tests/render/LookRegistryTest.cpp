// The looks a scene may name (engine/view/Visual.h, which the asset checker
// reads) are exactly the looks the renderer has a file for.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/view/Visual.h"
#include "render/looks/LookRegistry.h"

namespace crown::render {
namespace {

TEST(LookRegistry, EveryNameASceneMayUseIsARegisteredLookAndNoOther) {
    const std::vector<std::string> registered = LookRegistry::global().names();
    const std::set<std::string> allowed(std::begin(engine::kLookNames),
                                        std::end(engine::kLookNames));
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()), allowed);
    EXPECT_EQ(LookRegistry::global().find("sparkle"), nullptr);
}

}  // namespace
}  // namespace crown::render

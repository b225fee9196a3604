#pragma once
// Builds a scene written inline in a test, as the scene loader builds a file.
#include <string>
#include <string_view>

namespace crown::engine {
class PrefabCatalog;
class Runtime;
}  // namespace crown::engine

namespace crown::test {

// Builds the scene document `text` as the file "levels/t.json", with prefabs
// from `catalog`; returns the error text, or empty.
std::string buildSceneText(engine::Runtime& runtime, engine::PrefabCatalog& catalog,
                           std::string_view text);

}  // namespace crown::test

#include "support/SceneText.h"

#include "engine/assets/SceneBuilder.h"
#include "engine/json/JsonFile.h"

namespace crown::test {

std::string buildSceneText(engine::Runtime& runtime, engine::PrefabCatalog& catalog,
                           std::string_view text) {
    const std::string file = "levels/t.json";
    auto document = engine::parseJson(text, file);
    if (!document) return document.error().text();
    auto built = engine::SceneBuilder(runtime, catalog).buildScene(*document, file);
    return built ? "" : built.error().text();
}

}  // namespace crown::test

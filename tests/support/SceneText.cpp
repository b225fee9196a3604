#include "support/SceneText.h"

#include "engine/assets/JsonFile.h"
#include "engine/assets/SceneBuilder.h"

namespace crown::test {

std::string buildSceneText(engine::Runtime& runtime, engine::PrefabCatalog& catalog,
                           std::string_view text) {
    const std::string file = "levels/t.json";
    engine::AssetError error;
    auto document = engine::parseJson(text, file, error);
    if (!document) return error.text();
    auto problem = engine::SceneBuilder(runtime, catalog).buildScene(*document, file);
    return problem ? problem->text() : "";
}

}  // namespace crown::test

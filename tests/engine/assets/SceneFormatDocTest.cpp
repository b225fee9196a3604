// The examples in docs/scene-format.md load: the page cannot drift from the loader.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/assets/AssetLibrary.h"
#include "support/TempAssets.h"

namespace crown::test {
namespace {

// Returns the text inside each json fence, in page order. The search goes on from the closing
// fence, which can't match as an opening one because "json" doesn't follow it. If a fence is never
// closed, the block runs to the end of the page and the search stops there.
std::vector<std::string> jsonBlocks(const std::string& markdown) {
    std::vector<std::string> blocks;
    const std::string open = "```json\n";
    for (size_t at = markdown.find(open); at != std::string::npos; at = markdown.find(open, at)) {
        at += open.size();
        const size_t end = markdown.find("```", at);
        blocks.push_back(markdown.substr(at, end - at));
        at = end;
    }
    return blocks;
}

TEST(SceneFormatDoc, EveryExampleSceneAndPrefabIsValid) {
    std::ifstream in(std::string(CROWN_ASSET_DIR) + "/../docs/scene-format.md");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();

    TempAssets assets;
    engine::Json build = {{"scenes", engine::Json::array()}};
    int scenes = 0;
    for (const std::string& block : jsonBlocks(text.str())) {
        auto json = engine::Json::parse(block);
        if (json.contains("scenes")) continue;  // the build list names the game's own files
        std::string file;
        // A scene has "objects", an instance has "prefab", and what is left is taken as a prefab
        // and filed under its own name.
        if (json.contains("objects")) {
            file = "example" + std::to_string(scenes++) + ".json";
        } else if (json.contains("prefab")) {  // an instance: a scene of its own
            json = {{"objects", {json}}};
            file = "example" + std::to_string(scenes++) + ".json";
        } else {
            file = "prefabs/" + json["name"].get<std::string>() + ".json";
        }
        assets.write(file, json.dump());
        // Prefabs are written to disk but kept off the build list, which names scenes.
        if (!file.starts_with("prefabs/")) build["scenes"].push_back(file);
    }
    assets.write("build.json", build.dump());
    assets.write("physics.json", R"({"layers": {"0": "Default", "8": "Ground"}})");
    // Without this a page whose fences no longer match would pass with nothing checked.
    ASSERT_GE(scenes, 2);

    engine::AssetLibrary library(assets.dir());
    // Each error becomes a failure of its own, so one run shows them all.
    for (const auto& error : library.checkAll()) ADD_FAILURE() << error.text();
}

}  // namespace
}  // namespace crown::test

// The start router, the ad manager and the in-race screen as level files set
// them up: every setting written in JSON, buttons bound by name.
#include <gtest/gtest.h>

#include "engine/assets/AssetLibrary.h"
#include "engine/ui/Button.h"
#include "game/ads/AdManager.h"
#include "game/common/BuildIndex.h"
#include "game/screens/CanvasController.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// The scene holds nothing but the router, so only the load that StartManager asks for can lead out
// of it.
constexpr const char* kStart = R"({"objects": [
  {"name": "Router", "components": [{"type": "StartManager"}]}
]})";

// One text serves all three levels, so only the build index tells them apart. The button finds its
// target by object, component and operation name, and sits under a panel that starts inactive.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Ads", "components": [{"type": "AdManager",
     "bn": "banner-unit", "inter_static": "static-unit", "inter_video": "video-unit"}]},
  {"name": "Player", "components": [{"type": "ThirdPersonUserControl"}]},
  {"name": "Canvas",
   "components": [{"type": "CanvasController", "score": "Canvas/Score",
                   "startText": "Canvas/StartText", "mover": "Player",
                   "storeUrl": "https://example.com/crownrun"}],
   "children": [
     {"name": "Score", "components": [{"type": "TextElement",
        "layout": {"anchor": [0.5, 1], "offset": [0, -60]}, "colour": [1, 1, 1, 1]}]},
     {"name": "StartText", "components": [{"type": "TextElement", "fontSize": 96}]},
     {"name": "PanelContinue", "active": false, "children": [
       {"name": "Continue", "components": [{"type": "Button", "label": "Continue",
          "layout": {"size": [300, 90]},
          "onClick": [{"object": "Canvas", "component": "CanvasController",
                       "operation": "taptoContinue"}]}]}]}
   ]}
]})";

TEST(ScreensScene, TheStartRoutesToTheStoredLevelWhoseContinueButtonShowsAnAdAndGoesOn) {
    TempAssets assets;
    // The position in this list is the build index: start.json is 0, and levels a, b and c are 1,
    // 2 and 3.
    assets.write(
        "build.json",
        R"({"scenes": ["start.json", "levels/a.json", "levels/b.json", "levels/c.json"]})");
    assets.write("start.json", kStart);
    for (const char* level : {"levels/a.json", "levels/b.json", "levels/c.json"})
        assets.write(level, kLevel);
    AssetLibrary library(assets.dir());
    ASSERT_TRUE(library.readBuildList());

    TestWorld world;
    world.runtime.setSceneSource(&library);
    // This has to be stored before the start scene loads, because the router reads it on creation.
    // A stored 1 routes to 1 + 1 = 2, which is levels/b.json.
    world.preferences.setInt(game::kLevelReachedKey, 1);
    world.runtime.loadScene(0);
    // The first frame loads the start scene, whose router asks for another load; the second brings
    // in the level.
    world.frames(2);
    ASSERT_EQ(world.runtime.activeBuildIndex(), 2) << world.lines.back().text;

    world.seconds(4.5f);
    EXPECT_FALSE(world.runtime.find("Canvas/StartText")->activeSelf());
    EXPECT_EQ(world.runtime.find("Canvas/Score")->get<TextElement>()->text(), "(0.0, 0.0)");
    SceneObject* panel = world.runtime.find("Canvas/PanelContinue");
    auto* button = world.runtime.find("Canvas/PanelContinue/Continue")->get<Button>();
    // The button itself is active, but its inactive parent is enough to make the press refuse.
    EXPECT_FALSE(button->press()) << "the panel is hidden";
    panel->setActive(true);
    EXPECT_TRUE(button->press());
    // The press moves on from index 2 to 3, and the scene changes in the frame that follows.
    world.frames(1);
    EXPECT_EQ(world.runtime.activeBuildIndex(), 3);
    EXPECT_EQ(world.count("HandleInterstitialOpened event received"), 1);
    EXPECT_EQ(world.count("AdManager Called"), 2);
    EXPECT_EQ(world.count("HandleAdLoaded event received"), 1);
}

}  // namespace
}  // namespace crown::test

/*
 * Checks that asset data belongs to a session and not to the process. One session runs over the
 * game's assets and one over a small folder with its own layers and humanoid controller; both stay
 * alive while their answers are compared. The small session then loads its scene, to show that a
 * layer name there resolves through its own table.
 */
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/animation/Animator.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/QuietSession.h"
#include "support/TempAssets.h"

namespace crown::test {
namespace {

// Only the folder differs between the sessions, so a different answer must come from the assets.
app::SessionSettings sessionOver(const std::filesystem::path& assets) {
    app::SessionSettings settings = quietSession(std::nullopt);
    settings.assetDir = assets;
    return settings;
}

// Two sessions in one process, each over its own assets: neither sees the
// other's physics layers or controllers.
TEST(GameSession, LayersAndControllersComeFromTheSessionsOwnAssets) {
    TempAssets other;
    other.write("build.json", R"({"scenes": ["only.json"]})");
    other.write("only.json", R"({"objects": [{"name": "Ghost", "layer": "Ghost"}]})");
    other.write("physics.json", R"({"layers": {"0": "Default", "13": "Ghost"},
                                    "ignoredPairs": [["Ghost", "Default"]]})");
    other.write("controllers/humanoid.json", R"({"parameters": [],
        "clips": [{"name": "still", "cycle": 1, "keys": [{}]}],
        "layers": [{"name": "Base", "states": [{"name": "Standing", "clip": "still"}]}]})");

    app::GameSession game(sessionOver(CROWN_ASSET_DIR));
    app::GameSession session(sessionOver(other.dir()));
    // An Animator added without settings plays the humanoid controller, the only one the small
    // folder has.
    auto standing = [](app::GameSession& s) {
        auto& animator = s.runtime().createObject("runner").add<engine::Animator>();
        return animator.currentState(0).name;
    };
    EXPECT_EQ(standing(session), "Standing");
    EXPECT_NE(standing(game), "Standing");
    // Layers 13 and 0 are Ghost and Default, the pair the small folder ignores.
    EXPECT_FALSE(session.runtime().system<engine::PhysicsWorld>()->layersCollide(13, 0));
    EXPECT_TRUE(game.runtime().system<engine::PhysicsWorld>()->layersCollide(13, 0));

    session.runtime().loadScene(0);
    session.runtime().frame(0.02f);
    EXPECT_FALSE(session.assets().lastLoadError()) << session.assets().lastLoadError()->text();
    ASSERT_NE(session.runtime().find("Ghost"), nullptr);
    EXPECT_EQ(session.runtime().find("Ghost")->layer(), 13);
}

}  // namespace
}  // namespace crown::test

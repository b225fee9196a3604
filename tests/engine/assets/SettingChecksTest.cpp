// The bounds that components declare on their settings: a scene or prefab
// that breaks one fails to build, naming the file and the place of the value.
#include <gtest/gtest.h>

#include "engine/assets/AssetLibrary.h"
#include "engine/physics/RigidBody.h"
#include "engine/schema/Registry.h"
#include "support/SceneText.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// The text is pasted into the component array, so it may hold several components separated by
// commas. With a single one, its errors start at /objects/0/components/0/.
std::string sceneWith(const std::string& component) {
    return R"({"objects": [{"name": "A", "components": [)" + component + "]}]}";
}

TEST(SettingChecks, ABadValueIsAnErrorAtItsPlaceInTheFile) {
    struct Case {
        const char* component;
        const char* error;  // after "levels/t.json: /objects/0/components/0/"
    };
    // Two kinds of lower bound appear: "above 0" refuses 0 itself, while "at least 0" refuses only
    // negative values. In a vector each item is checked, and the message gives its index from 0,
    // so [1, 0, 1] fails at item 1.
    const Case cases[] = {
        {R"({"type": "RigidBody", "mass": 0})", "mass: expected a number above 0, got 0"},
        {R"({"type": "RigidBody", "mass": -2.5})", "mass: expected a number above 0, got -2.5"},
        {R"({"type": "RigidBody", "drag": -1})", "drag: expected a number at least 0, got -1"},
        {R"({"type": "RigidBody", "angularDrag": -0.01})",
         "angularDrag: expected a number at least 0, got -0.01"},
        {R"({"type": "BoxCollider", "size": [1, 0, 1]})",
         "size: item 1: expected a number above 0, got 0"},
        {R"({"type": "SphereCollider", "radius": 0})", "radius: expected a number above 0, got 0"},
        {R"({"type": "CapsuleCollider", "height": -1})",
         "height: expected a number above 0, got -1"},
        {R"({"type": "CapsuleCollider", "friction": -0.5})",
         "friction: expected a number at least 0, got -0.5"},
        {R"({"type": "Joint", "damper": -3})", "damper: expected a number at least 0, got -3"},
        {R"({"type": "Animator", "speed": -1})", "speed: expected a number at least 0, got -1"},
        {R"({"type": "PuppetController", "pinWeight": 1.5})",
         "pinWeight: expected a number from 0 to 1, got 1.5"},
        {R"({"type": "PuppetController", "mass": 0})", "mass: expected a number above 0, got 0"},
        {R"({"type": "obstacleShooter", "delay": 0})",
         "delay: expected a number above 1e-05, got 0"},
        {R"({"type": "DestroyAfter", "lifetime": -1})",
         "lifetime: expected a number above 0, got -1"},
        {R"({"type": "ThirdPersonCharacter", "m_AnimSpeedMultiplier": -2})",
         "m_AnimSpeedMultiplier: expected a number at least 0, got -2"},
        // The kind comes first: a value of the wrong kind says so.
        {R"({"type": "BoxCollider", "size": [1, 0]})",
         "size: expected an array of 3 numbers, got an array of 2"},
    };
    TempAssets assets;
    engine::AssetLibrary library(assets.dir());
    TestWorld world;
    for (const Case& c : cases) {
        const std::string error = buildSceneText(world.runtime, library, sceneWith(c.component));
        // Compares the whole text, so anything added after the value would fail here too.
        EXPECT_EQ(error, std::string("levels/t.json: /objects/0/components/0/") + c.error)
            << c.component;
        EXPECT_TRUE(world.runtime.objects().empty()) << c.component;
        // Lets a frame pass so that what the failed build destroyed is gone before the next case
        // uses the same world.
        world.frames(1);
    }
}

// The error reads from the outside in: the place in the scene that asked for the prefab, the
// prefab's name, its file, and the place of the value in that file.
TEST(SettingChecks, APrefabsBadValueNamesThePrefabFile) {
    TempAssets assets;
    assets.write("prefabs/Heavy.json",
                 R"({"name": "Heavy", "components": [{"type": "RigidBody", "mass": -1}]})");
    engine::AssetLibrary library(assets.dir());
    TestWorld world;
    EXPECT_EQ(buildSceneText(world.runtime, library, R"({"objects": [{"prefab": "Heavy"}]})"),
              "levels/t.json: /objects/0/prefab: prefab \"Heavy\": prefabs/Heavy.json: "
              "/components/0/mass: expected a number above 0, got -1");
}

// drag 0, pinWeight 0 and muscleWeight 1 sit exactly on bounds that include their ends. The bound
// on mass excludes 0, so 0.5 stands for a value just inside it.
TEST(SettingChecks, ValuesOnTheBoundsLoadAndARefusedValueChangesNothing) {
    TempAssets assets;
    engine::AssetLibrary library(assets.dir());
    TestWorld world;
    ASSERT_EQ(buildSceneText(world.runtime, library,
                             sceneWith(R"({"type": "RigidBody", "mass": 0.5, "drag": 0},
                                          {"type": "PuppetController", "pinWeight": 0,
                                           "muscleWeight": 1})")),
              "");
    auto& body = *world.runtime.find("A")->get<engine::RigidBody>();
    EXPECT_EQ(body.mass(), 0.5f);
    EXPECT_EQ(body.drag(), 0.0f);

    // Writing a field takes a context that looks up objects and prefabs by name. A number needs
    // neither, so both lookups can answer null.
    struct NoReferences : engine::ResolveContext {
        engine::SceneObject* object(std::string_view) override { return nullptr; }
        engine::PrefabRef prefab(std::string_view) override { return nullptr; }
    } ctx;
    // Fetches the field from the registry and writes it directly, which shows that the bound
    // belongs to the field and holds without a scene being built.
    const engine::FieldInfo* mass = engine::Registry::global().find("RigidBody")->field("mass");
    // write returns the error as text. The value is passed as a floating-point number, so it
    // prints as -4.0, whereas an integer in a scene file prints as -1.
    EXPECT_EQ(mass->write(body, -4.0, ctx), "expected a number above 0, got -4.0");
    // Still the 0.5 from the scene: the value is checked before it is stored, so a refused write
    // leaves the body as it was.
    EXPECT_EQ(body.mass(), 0.5f);
}

}  // namespace
}  // namespace crown::test

/*
 * Covers collision layers from the asset text to the simulation. The first tests decode layer
 * masks from JSON and read the table of layer names and ignored pairs, including the exact error
 * texts and the rule that a failed read changes nothing. The later ones set the collision matrix
 * on a live scene and judge by where balls come to rest, fall or get pushed. There, balls that are
 * given no layer are on layer 0 and the ground is on 8.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/physics/PhysicsLayers.h"
#include "engine/schema/FieldCodec.h"
#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

// No objects or prefabs; the layers of the assets being read.
struct NoScene : ResolveContext {
    SceneObject* object(std::string_view) override { return nullptr; }
    PrefabRef prefab(std::string_view) override { return nullptr; }
    // Passes names on to the table, so that the mask codec finds the layers read in the test.
    int layer(std::string_view name) override { return table.layer(name); }
    PhysicsLayers table;
};

TEST(LayerMaskTest, SceneFieldTakesLayerNumbersAndTheAssetsLayerNames) {
    NoScene ctx;
    ASSERT_TRUE(ctx.table.read(Json::parse(R"({"layers": {"0": "Default", "8": "Ground"}})")));
    struct Case {
        const char* json;
        std::uint32_t bits;
    };
    // The shifts bind tighter than the bitwise or, and the unsigned 1u is needed to reach bit 31
    // without signed overflow.
    for (Case c : {Case{"[]", 0u}, Case{"[8]", 1u << 8}, Case{"[\"Ground\"]", 1u << 8},
                   Case{"[0, \"Ground\", 31]", 1u | 1u << 8 | 1u << 31}}) {
        // Starts with bits already set, so a decode that merely added to the mask, or left it
        // alone for an empty list, would show.
        LayerMask mask{123u};
        EXPECT_EQ(FieldCodec<LayerMask>::decode(Json::parse(c.json), mask, ctx), "") << c.json;
        EXPECT_EQ(mask.bits, c.bits) << c.json;
        // Compares two encodings instead of a fixed text, so the test does not depend on whether a
        // layer is written as a number or a name.
        EXPECT_EQ(FieldCodec<LayerMask>::encode(mask),
                  FieldCodec<LayerMask>::encode(LayerMask{c.bits}));
    }
    // In turn: a number without a list, a layer past 31, a negative one, an unknown name and a
    // value of the wrong type.
    for (const char* bad : {"8", "[32]", "[-1]", "[\"Nowhere\"]", "[true]"}) {
        LayerMask mask{5u};
        EXPECT_NE(FieldCodec<LayerMask>::decode(Json::parse(bad), mask, ctx), "") << bad;
        EXPECT_EQ(mask.bits, 5u) << bad;  // untouched
    }
    // Unlike decoding a scene field, mask() skips a name it does not know and keeps the rest.
    EXPECT_EQ(ctx.table.mask({"Default", "Ground", "Nowhere"}).bits, 1u | 1u << 8);
}

TEST(PhysicsLayersTest, ReadsNamesAndIgnoredPairsAndRefusesMalformedFiles) {
    PhysicsLayers layers;
    // The pair mixes a name with a number; "Ball" is resolved through the layers of the same file.
    EXPECT_TRUE(layers.read(Json::parse(R"({"layers": {"0": "Default", "3": "Ball", "8": "Ground"},
                                            "ignoredPairs": [["Ball", 8]]})")));
    EXPECT_EQ(layers.layer("Ball"), 3);
    EXPECT_EQ(layers.name(8), "Ground");
    EXPECT_EQ(layers.layer(""), -1);
    // A pair listed once counts in both orders, while layer 3 still collides with itself.
    EXPECT_FALSE(layers.collide(3, 8));
    EXPECT_FALSE(layers.collide(8, 3));
    EXPECT_TRUE(layers.collide(3, 3));
    // Each error gives the path to the faulty value: /ignoredPairs/0/1 is the second member of the
    // first pair.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"layers": {"32": "Far"}})",
         "physics.json: /layers/32: layer \"32\" is not a number from 0 to 31"},
        {R"({"layers": {"x": "Ex"}})",
         "physics.json: /layers/x: layer \"x\" is not a number from 0 to 31"},
        {R"({"layers": {"3": 3}})", "physics.json: /layers/3: expected a string, got 3"},
        {R"({"ignoredPairs": [["Ball"]]})",
         "physics.json: /ignoredPairs/0: expected a pair of layers, got an array of 1"},
        {R"({"ignoredPairs": [[0, "Nope"]]})",
         "physics.json: /ignoredPairs/0/1: expected a layer number or name, got \"Nope\""},
        {R"({"layer": {}})",
         "physics.json: /layer: unknown key \"layer\" (known keys: layers, ignoredPairs)"},
        {R"([1, 2])", "physics.json: expected an object, got an array of 2"},
    };
    // All bad texts go to the same object that was read above, so its earlier content shows
    // whether a failed read left anything behind.
    for (auto [json, error] : bad) {
        auto read = layers.read(Json::parse(json));
        ASSERT_FALSE(read) << json;
        EXPECT_EQ(read.error().text(), error);
        EXPECT_EQ(layers.layer("Ball"), 3) << json;  // unchanged
    }
    // The game's own file reads cleanly.
    const PhysicsLayers game =
        PhysicsLayers::fromFile(std::string(CROWN_ASSET_DIR) + "/physics.json");
    EXPECT_EQ(game.layer("Ground"), 8);
    EXPECT_FALSE(game.loadError()) << game.loadError()->text();
    const auto missing = PhysicsLayers::fromFile("/nonexistent/physics.json").loadError();
    // Must hold before the text is read through the optional.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->text(), "/nonexistent/physics.json: cannot read the file");
}

TEST(PhysicsLayersTest, LayersThatDoNotCollidePassThroughEachOther) {
    PhysicsScene scene;
    scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f)).setLayer(8);
    RigidBody& ghost = scene.ball("ghost", Vec3(0.0f, 1.0f, 0.0f));
    RigidBody& solid = scene.ball("solid", Vec3(3.0f, 1.0f, 0.0f));
    ghost.object().setLayer(3);
    scene.physics().setLayersCollide(3, 8, false);
    EXPECT_FALSE(scene.physics().layersCollide(8, 3));
    scene.steps(50);
    // With nothing to stop it the ball falls about 4.9 m in 50 steps of 0.02 s, from y = 1 to
    // about -3.9.
    EXPECT_LT(ghost.position().y, -2.0f);
    EXPECT_NEAR(solid.position().y, 0.5f, 0.02f);

    // Changing the matrix later takes effect on the pairs that already touch.
    scene.physics().setLayersCollide(0, 8, false);
    // By now the solid ball rests on the ground, so this checks that an existing contact is
    // dropped as well.
    scene.steps(50);
    EXPECT_LT(solid.position().y, -2.0f);
}

// Layers that collide with none of each other (runners and puppets) are kept
// apart from the rest in the broadphase: they still meet everything else,
// queries still see them, and a later change to the matrix brings them back.
TEST(PhysicsLayersTest, LayersSetApartFromEachOtherStillMeetTheRest) {
    PhysicsScene scene;
    PhysicsWorld& physics = scene.physics();
    scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f)).setLayer(8);
    RigidBody& a = scene.ball("a", Vec3(0.0f, 0.5f, 0.0f));
    // Only 0.2 from a, though the balls have a radius of 0.5: they overlap from the start and
    // would be pushed apart if their layers collided.
    RigidBody& b = scene.ball("b", Vec3(0.2f, 0.5f, 0.0f));
    RigidBody& falling = scene.ball("falling", Vec3(0.1f, 3.0f, 0.0f));
    a.object().setLayer(9);
    b.object().setLayer(10);
    // Three calls, because each layer must also be set apart from itself; both still collide with
    // layers 0 and 8.
    physics.setLayersCollide(9, 9, false);
    physics.setLayersCollide(9, 10, false);
    physics.setLayersCollide(10, 10, false);
    scene.steps(60);
    // a and b stay 0.2 apart, overlapping (the ball of layer 0 that lands on
    // them nudges them by a few centimetres), on the ground.
    EXPECT_LT(std::abs(b.position().x - a.position().x), 0.3f);
    EXPECT_NEAR(a.position().y, 0.5f, 0.02f);
    // On the ground it would rest at 0.5; lying on a and b its centre is near 1.5, so this height
    // shows that it met them.
    EXPECT_GT(falling.position().y, 1.2f);
    // The ray runs through both overlapping balls, and the mask must pick a. Masked to the
    // ground's layer, the same ray finds nothing, since it passes 0.5 above the surface.
    auto seen = physics.raycast(Vec3(0.0f, 0.5f, -5.0f), Vec3(0, 0, 1), 10.0f, {LayerMask::of(9)});
    ASSERT_TRUE(seen);
    EXPECT_EQ(&seen->collider->object(), &a.object());
    EXPECT_FALSE(
        physics.raycast(Vec3(0.0f, 0.5f, -5.0f), Vec3(0, 0, 1), 10.0f, {LayerMask::of(8)}));

    physics.setLayersCollide(9, 10, true);
    scene.steps(60);
    // Two balls of radius 0.5 just touch at a distance of 1, so 0.9 allows for a little remaining
    // overlap.
    EXPECT_GT(std::abs(b.position().x - a.position().x), 0.9f);  // pushed apart
}

}  // namespace
}  // namespace crown::test

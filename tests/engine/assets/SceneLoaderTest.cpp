/*
 * Runs small JSON scenes, written as text in the tests, through the asset library and into a live
 * runtime, then checks either the objects that came out or the exact error text. The fixture owns
 * a temporary asset folder with a few prefabs and layer names, a library that reads from that
 * folder and a world to build into. A probe component carries the settings under test and counts
 * its awakes in a static, which the fixture resets for each test. An empty string from build means
 * success, so tests check that first and look objects up by path afterwards.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetLibrary.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/json/JsonFile.h"
#include "engine/schema/Schema.h"
#include "support/SceneText.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

namespace crown::test {

// A component with a setting of every kind a scene can write.
class LoaderProbe : public Component {
public:
    // Shared by the probes of a whole process, so a test can count awakes without holding the
    // objects. The fixture's constructor sets it back to 0, or counts would leak from one test
    // into the next.
    static inline int awakes = 0;
    // The defaults here, such as 1.0, 7 and "default", differ from plain zero values, so a setting
    // the scene leaves out can be told from one that was zeroed.
    float delay = 1.0f;
    int count = 7;
    bool flag = false;
    std::string label = "default";
    Vec3 offset{0.0f};
    Quat turn = identityRotation();
    Ref<SceneObject> target;
    Ref<Transform> anchor;
    Ref<LoaderProbe> peer;
    std::vector<Ref<SceneObject>> points;
    PrefabRef spawn;
    std::string targetAtAwake;  // what awake saw: references are set before it runs

protected:
    void awake() override {
        ++awakes;
        // Takes a snapshot at the moment of awake. If references were resolved later, this would
        // stay empty even though target ends up set, and the check for "Goal" would fail.
        targetAtAwake = target ? target->path() : "";
    }
};

// Needs a LoaderProbe on its object; the scene may list that one too.
class NeedsProbe : public Component {
public:
    using Requires = std::tuple<LoaderProbe>;
};

// The strings are the keys a scene may write. targetAtAwake is registered as state instead of a
// setting, so a scene that writes it is refused with a message of its own, which the table of
// broken scenes checks.
void describe(Schema<LoaderProbe>& s) {
    s.setting("delay", &LoaderProbe::delay)
        .setting("count", &LoaderProbe::count)
        .setting("flag", &LoaderProbe::flag)
        .setting("label", &LoaderProbe::label)
        .setting("offset", &LoaderProbe::offset)
        .setting("turn", &LoaderProbe::turn)
        .setting("target", &LoaderProbe::target)
        .setting("anchor", &LoaderProbe::anchor)
        .setting("peer", &LoaderProbe::peer)
        .setting("points", &LoaderProbe::points)
        .setting("spawn", &LoaderProbe::spawn)
        .state("targetAtAwake", &LoaderProbe::targetAtAwake);
}
CROWN_COMPONENT(LoaderProbe);
CROWN_COMPONENT(NeedsProbe);

namespace {

// prefabs/Crate.json: a root with a probe, and a lid whose probe points back
// at the crate's own root (a path inside the prefab).
constexpr const char* kCrate = R"({
  "name": "Crate", "tag": "crate",
  "components": [{"type": "LoaderProbe", "delay": 2.5, "label": "crate"}],
  "children": [
    {"name": "Lid", "transform": {"position": [0, 1, 0]},
     "components": [{"type": "LoaderProbe", "target": "Crate", "anchor": "Crate/Lid"}]}
  ]
})";

class SceneLoader : public ::testing::Test {
protected:
    // The body runs after the members are built, so these files reach the folder when the library
    // already exists. The tests count on the library finding them at build time, and some write
    // further prefabs later still.
    SceneLoader() {
        assets.write("prefabs/Crate.json", kCrate);
        // Has true where delay needs a number. It shows that an error inside a prefab is reported
        // through the setting that names the prefab.
        assets.write(
            "prefabs/Broken.json",
            R"({"name": "Broken", "components": [{"type": "LoaderProbe", "delay": true}]})");
        // Contains itself one level down, as a child, while Echo below is itself at the root. The
        // two cycles are reported at different places: /children/0/prefab and /prefab.
        assets.write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
        // Unnamed copies of themselves, and of each other.
        assets.write("prefabs/Echo.json", R"({"prefab": "Echo"})");
        // A cycle through two files: neither names itself, so it shows up only when the chain of
        // prefabs being loaded is followed.
        assets.write("prefabs/Ping.json", R"({"prefab": "Pong"})");
        assets.write("prefabs/Pong.json", R"({"prefab": "Ping"})");
        // Gives layers their names: a scene that says "Ground" gets layer 8, and "Grund" is an
        // error because no entry matches.
        assets.write("physics.json", R"({"layers": {"0": "Default", "8": "Ground"}})");
        LoaderProbe::awakes = 0;
    }

    // Builds a scene from text as the file "levels/t.json"; returns the error text, or empty.
    std::string build(std::string_view text) {
        return buildSceneText(world.runtime, library, text);
    }

    // The path must lead to an object that carries a LoaderProbe, since the component is returned
    // by reference.
    LoaderProbe& probe(std::string_view path) {
        SceneObject* o = world.runtime.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->get<LoaderProbe>();
    }

    // Declaration order matters: the library is constructed from this folder's path, so the folder
    // must come first. Destruction runs the other way, world first and folder last.
    TempAssets assets;
    AssetLibrary library{assets.dir()};
    TestWorld world;
};

// Runner refers to objects by path, and Flag is both nested and inactive, so the test also shows
// that an inactive object can be the target of a reference.
TEST_F(SceneLoader, CreatesObjectsWithEverySettingKindAndReferencesByPath) {
    ASSERT_EQ(build(R"({"objects": [
      {"name": "Goal", "tag": "won", "layer": "Ground", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "children": [{"name": "Flag", "active": false, "components": [{"type": "LoaderProbe"}]}]},
      {"name": "Runner", "components": [
        {"type": "LoaderProbe", "delay": 0.5, "count": -3, "flag": true, "label": "fast",
         "offset": [1, 0, -1], "turn": [0, 180, 0], "target": "Goal", "anchor": "Goal/Flag",
         "peer": "Goal/Flag", "points": ["Goal", "Goal/Flag", null], "spawn": "Crate"}]}
    ]})"),
              "");
    SceneObject& goal = *world.runtime.find("Goal");
    EXPECT_EQ(goal.tag(), "won");
    EXPECT_EQ(goal.layer(), 8);
    // Rotations are written in degrees: 90 about y carries the forward axis (0, 0, 1) to (1, 0,
    // 0). The distance is compared with a tolerance because the sine and cosine are rounded.
    EXPECT_NEAR(glm::distance(goal.transform().forward(), Vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(goal.transform().localScale(), Vec3(2.0f));
    SceneObject& flag = *world.runtime.find("Goal/Flag");
    EXPECT_FALSE(flag.activeSelf());

    LoaderProbe& p = probe("Runner");
    EXPECT_EQ(p.delay, 0.5f);
    EXPECT_EQ(p.count, -3);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.label, "fast");
    EXPECT_EQ(p.offset, Vec3(1, 0, -1));
    // A quaternion setting is written as angles too: 180 about y turns +z into -z.
    EXPECT_NEAR(glm::distance(p.turn * Vec3(0, 0, 1), Vec3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_EQ(p.target.get(), &goal);
    EXPECT_EQ(p.anchor.get(), &flag.transform());
    EXPECT_EQ(p.peer.get(), flag.get<LoaderProbe>());
    ASSERT_EQ(p.points.size(), 3u);
    EXPECT_EQ(p.points[1].get(), &flag);
    // A null in a list of references keeps its place as an empty reference, so the list still has
    // three items and the later indices don't shift.
    EXPECT_TRUE(p.points[2].empty());
    ASSERT_TRUE(p.spawn);
    EXPECT_EQ(p.spawn->name(), "Crate");
    // Awake ran after every setting was applied, and not on the inactive flag.
    EXPECT_EQ(p.targetAtAwake, "Goal");
    EXPECT_EQ(LoaderProbe::awakes, 1);
    EXPECT_EQ(probe("Goal/Flag").delay, 1.0f);  // unset settings keep their defaults
}

// Adding NeedsProbe brings in a LoaderProbe before the scene's own entry for one is reached. That
// entry must configure the probe already there.
TEST_F(SceneLoader, AComponentTheSceneListsIsTheOneARequirementAdded) {
    ASSERT_EQ(build(R"({"objects": [{"name": "A", "components": [
      {"type": "NeedsProbe"}, {"type": "LoaderProbe", "delay": 5}]}]})"),
              "");
    SceneObject& a = *world.runtime.find("A");
    // Two, not three: a second LoaderProbe would mean the listed one was added beside the required
    // one, and delay 5 might sit on the wrong copy.
    ASSERT_EQ(a.components().size(), 2u);
    EXPECT_EQ(a.get<LoaderProbe>()->delay, 5.0f);
}

// The first Crate is taken as it is and keeps the prefab's name. The second changes its root
// directly and its lid through "overrides", whose keys are paths below the instance's root.
TEST_F(SceneLoader, PrefabInstancesTakeOverridesAndKeepTheirOwnReferences) {
    ASSERT_EQ(build(R"({"objects": [
      {"name": "Goal"},
      {"prefab": "Crate"},
      {"prefab": "Crate", "name": "Crate2", "tag": "other", "transform": {"position": [5, 0, 0]},
       "components": [{"type": "LoaderProbe", "label": "second", "target": "Goal"}],
       "overrides": {"Lid": {"active": false, "components": [{"type": "LoaderProbe", "delay": 9}]}}}
    ]})"),
              "");
    LoaderProbe& first = probe("Crate");
    LoaderProbe& second = probe("Crate2");
    EXPECT_EQ(first.label, "crate");
    EXPECT_EQ(world.runtime.find("Crate")->tag(), "crate");
    EXPECT_EQ(second.label, "second");
    EXPECT_EQ(second.delay, 2.5f);  // not overridden: the prefab's value
    // A path written in the instance's own block is looked up in the scene, so "Goal" is found
    // although the prefab has no such object.
    EXPECT_EQ(second.target.get(), world.runtime.find("Goal"));
    EXPECT_EQ(world.runtime.find("Crate2")->tag(), "other");
    EXPECT_EQ(world.runtime.find("Crate2")->transform().position(), Vec3(5, 0, 0));
    // The LoaderProbe listed on the instance was merged into the prefab's probe. That is also why
    // delay still reads 2.5 while label reads "second".
    EXPECT_EQ(world.runtime.find("Crate2")->components().size(), 1u);

    // The lid's prefab paths lead to its own copy, whatever the copy is called.
    EXPECT_EQ(probe("Crate/Lid").target.get(), world.runtime.find("Crate"));
    // The prefab file says "Crate", and the scene does hold another object of that name. The lid
    // must still point at its own root, here renamed Crate2.
    EXPECT_EQ(probe("Crate2/Lid").target.get(), world.runtime.find("Crate2"));
    EXPECT_EQ(probe("Crate2/Lid").anchor.get(), &world.runtime.find("Crate2/Lid")->transform());
    EXPECT_FALSE(world.runtime.find("Crate2/Lid")->activeSelf());
    EXPECT_EQ(probe("Crate2/Lid").delay, 9.0f);
    // The override on the second lid must not reach the prefab or its other instance. This lid
    // sets no delay, so it has the component's default of 1, not the 2.5 of the crate's root.
    EXPECT_EQ(probe("Crate/Lid").delay, 1.0f);
}

// Shelf holds a Crate renamed Box, so the lid is reached as "Box/Lid". BigCrate is a variant: its
// root is itself a Crate, and it brings overrides of its own.
TEST_F(SceneLoader, OverridesReachIntoNestedPrefabsAndVariants) {
    assets.write("prefabs/Shelf.json",
                 R"({"name": "Shelf", "children": [{"prefab": "Crate", "name": "Box"}]})");
    assets.write("prefabs/BigCrate.json",
                 R"({"prefab": "Crate", "name": "BigCrate", "transform": {"scale": [2, 2, 2]},
                     "overrides": {"Lid": {"tag": "big"}}})");
    ASSERT_EQ(build(R"({"objects": [
      {"prefab": "Shelf", "overrides": {"Box/Lid": {"tag": "deep"}}},
      {"prefab": "BigCrate", "overrides": {"Lid": {"components": [{"type": "LoaderProbe", "label": "scene"}]}}}
    ]})"),
              "");
    EXPECT_EQ(world.runtime.find("Shelf/Box/Lid")->tag(), "deep");
    EXPECT_EQ(probe("Shelf/Box/Lid").target.get(), world.runtime.find("Shelf/Box"));
    SceneObject& big = *world.runtime.find("BigCrate");
    EXPECT_EQ(big.transform().localScale(), Vec3(2.0f));
    // Two layers of overrides meet on this lid: the tag comes from BigCrate.json and the label
    // from the scene. The outer one adds to the inner one and does not replace it.
    EXPECT_EQ(world.runtime.find("BigCrate/Lid")->tag(), "big");
    EXPECT_EQ(probe("BigCrate/Lid").label, "scene");
    EXPECT_EQ(probe("BigCrate/Lid").target.get(), &big);
}

TEST_F(SceneLoader, APrefabSettingCopiesTheTemplateAtRunTime) {
    ASSERT_EQ(
        build(
            R"({"objects": [{"name": "Thrower", "components": [{"type": "LoaderProbe", "spawn": "Crate"}]}]})"),
        "");
    // Thrower's own probe has counted by now, so the test compares against this value to see just
    // what the copy adds.
    const int before = LoaderProbe::awakes;
    SceneObject* copy =
        world.runtime.instantiate(*probe("Thrower").spawn, Vec3(0, 0, 4), identityRotation());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Crate");
    EXPECT_EQ(copy->transform().position(), Vec3(0, 0, 4));
    // One awake for the crate's root and one for its lid.
    EXPECT_EQ(LoaderProbe::awakes, before + 2);
    SceneObject* lid = &copy->transform().children().at(0)->object();
    // As with instances in a scene, the lid's "Crate" path leads to the root of this very copy.
    EXPECT_EQ(lid->get<LoaderProbe>()->target.get(), copy);
    // The given position goes to the root, and the lid keeps its local offset: (0, 1, 0) + (0, 0,
    // 4) = (0, 1, 4).
    EXPECT_EQ(lid->transform().position(), Vec3(0, 1, 4));
}

TEST_F(SceneLoader, ABrokenSceneNamesFileAndPlaceAndLeavesNothing) {
    struct Case {
        const char* scene;
        const char* error;
    };
    // Places are JSON pointers with indices from 0, while syntax errors give a line and column
    // from 1: the first text is 13 characters long, so its end is column 14. The two huge numbers
    // fail at different stages: 1e400 overflows in the parser, but 1e39 parses and is then refused
    // as too large for a float.
    const Case cases[] = {
        {R"({"objects": [)", "levels/t.json: line 1, column 14: syntax error"},
        {R"([1, 2])",
         "levels/t.json: expected a scene (an object with \"objects\"), got an array of 2"},
        {R"({"objects": [{"name": "A"}], "extra": 1})",
         "levels/t.json: /extra: unknown key \"extra\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "levels/t.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "dleay": 1}]}]})",
         "levels/t.json: /objects/0/components/0/dleay: LoaderProbe has no setting \"dleay\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "targetAtAwake": "x"}]}]})",
         "levels/t.json: /objects/0/components/0/targetAtAwake: \"targetAtAwake\" is state of "
         "LoaderProbe, not a setting"},
        {R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "LoaderProbe"}, {"type": "NeedsProbe"}, {"type": "LoaderProbe", "delay": "fast"}]}]})",
         "levels/t.json: /objects/1/components/2/delay: expected a number, got \"fast\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "offset": [1, 2]}]}]})",
         "levels/t.json: /objects/0/components/0/offset: expected an array of 3 numbers, got an "
         "array of 2"},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "target": "Missing"}]}]})",
         "levels/t.json: /objects/0/components/0/target: no object at path \"Missing\""},
        {R"({"objects": [{"name": "A"}, {"name": "A"}, {"name": "B", "components": [{"type": "LoaderProbe", "points": ["B", "A"]}]}]})",
         "levels/t.json: /objects/2/components/0/points: item 1: \"A\" names 2 objects; a "
         "reference "
         "needs a unique path"},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "peer": "B"}]}, {"name": "B"}]})",
         "levels/t.json: /objects/0/components/0/peer: object \"B\" has no LoaderProbe"},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "spawn": "Broken"}]}]})",
         "levels/t.json: /objects/0/components/0/spawn: prefab \"Broken\": prefabs/Broken.json: "
         "/components/0/delay: expected a number, got true"},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "spawn": "../x"}]}]})",
         "levels/t.json: /objects/0/components/0/spawn: no prefab named \"../x\""},
        {R"({"objects": [{"prefab": "Nope"}]})",
         "levels/t.json: /objects/0/prefab: no prefab named \"Nope\""},
        {R"({"objects": [{"prefab": "Loop"}]})",
         "levels/t.json: /objects/0/prefab: prefab \"Loop\": prefabs/Loop.json: "
         "/children/0/prefab: "
         "prefab \"Loop\" contains itself (Loop > Loop)"},
        {R"({"objects": [{"prefab": "Crate", "overrides": {"Lid2": {"tag": "x"}}}]})",
         "levels/t.json: /objects/0/overrides/Lid2: prefab \"Crate\" has no object \"Lid2\""},
        {R"({"objects": [{"prefab": "Crate", "overrides": {"Lid": {"prefab": "Crate"}}}]})",
         "levels/t.json: /objects/0/overrides/Lid/prefab: unknown key \"prefab\""},
        {R"({"objects": [{"tag": "x"}]})", "levels/t.json: /objects/0: an object needs a \"name\""},
        {R"({"objects": [{"name": "a/b"}]})",
         "levels/t.json: /objects/0/name: a name cannot contain '/'"},
        {R"({"objects": [{"name": "A", "layer": 32}]})",
         "levels/t.json: /objects/0/layer: expected a layer from 0 to 31 or a layer name, got 32"},
        {R"({"objects": [{"name": "A", "layer": "Grund"}]})",
         "levels/t.json: /objects/0/layer: no layer named \"Grund\""},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "transform": {"position": [0, 0, "1"]}}]}]})",
         "levels/t.json: /objects/0/children/0/transform/position: item 2: expected a number, got "
         "\"1\""},
        {R"({"objects": [{"name": "A", "transform": {"position": [1e39, 0, 0]}}]})",
         "levels/t.json: /objects/0/transform/position: item 0: expected a number within +-3.4e38, "
         "got 1e+39"},
        {R"({"objects": [{"name": "A", "transform": {"position": [1e400, 0, 0]}}]})",
         "levels/t.json: line 1, column 59: number overflow parsing '1e400'"},
        {R"({"objects": [{"prefab": "Echo"}]})",
         "levels/t.json: /objects/0/prefab: prefab \"Echo\": prefabs/Echo.json: /prefab: prefab "
         "\"Echo\" contains itself (Echo > Echo)"},
        {R"({"objects": [{"prefab": "Ping"}]})",
         "levels/t.json: /objects/0/prefab: prefab \"Ping\": prefabs/Ping.json: /prefab: prefab "
         "\"Pong\": prefabs/Ping.json: /prefab: prefab \"Pong\" contains itself (Pong > Ping > "
         "Pong)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "TextElement", "alignment": 7}]}]})",
         "levels/t.json: /objects/0/components/0/alignment: expected left, center or right, got 7"},
        {R"({"objects": [{"name": "A", "\u001b[2J": 1}]})",
         "levels/t.json: /objects/0/\\x1B[2J: unknown key \"\\x1B[2J\""},
        {"{\"objects\": [{\"name\": \"\xff\"}]}",
         "levels/t.json: line 1, column 24: syntax error while parsing value - invalid string: "
         "ill-formed UTF-8 byte; last read: '\"\\xFF'"},
        {R"({"objects": [{"name": "A", "colour": 1}]})",
         "levels/t.json: /objects/0/colour: unknown key \"colour\""},
    };
    // One world and one library serve the whole table, so a failed build that left something
    // behind would also disturb the cases after it.
    for (const Case& c : cases) {
        std::string error = build(c.scene);
        // Compares just the beginning, because the parser may add its own details after "syntax
        // error". On a mismatch, the scene and the full text are printed.
        EXPECT_TRUE(error.starts_with(c.error)) << "scene " << c.scene << "\n gave: " << error;
        EXPECT_TRUE(world.runtime.objects().empty()) << c.scene;
        // The counter is not reset between cases, so it must stay 0 throughout. Some scenes hold
        // good objects before the bad one, and even those must not awake.
        EXPECT_EQ(LoaderProbe::awakes, 0) << c.scene;
        world.frames(1);  // what was destroyed goes away; nothing of it runs
    }
}

TEST_F(SceneLoader, NestingPastTheLimitIsALocatedErrorAtAnyDepth) {
    // One object at each level, `depth` levels deep.
    auto chain = [](int depth) {
        // For a depth of 2 this gives {"objects": [{"name": "N", "children": [{"name": "N",
        // "children": []}]}]}.
        std::string text = R"({"objects": [)";
        for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
        for (int i = 0; i < depth; ++i) text += "]}";
        return text + "]}";
    };
    // The limit is inclusive: a chain of exactly kMaxDepth objects still builds.
    ASSERT_EQ(build(chain(SceneBuilder::kMaxDepth)), "");
    // The chain that did build has to go, or the checks below for an empty runtime would see it.
    world.runtime.destroyImmediate(*world.runtime.find("N"));
    std::string pointer = "/objects/0";
    // The object at /objects/0 is level 1, so kMaxDepth steps of /children/0 lead to level
    // kMaxDepth + 1, the first one too deep.
    for (int i = 1; i < SceneBuilder::kMaxDepth + 1; ++i) pointer += "/children/0";
    // Far past the limit too: this depth once overflowed the stack.
    for (int depth : {SceneBuilder::kMaxDepth + 1, 100000}) {
        // Both depths give the same text, because the error names the first object past the limit
        // and not the deepest one.
        EXPECT_EQ(build(chain(depth)), "levels/t.json: " + pointer + ": objects nest deeper than " +
                                           std::to_string(SceneBuilder::kMaxDepth) + " levels");
        EXPECT_TRUE(world.runtime.objects().empty());
    }
}

// Prefabs that each hold ten copies of the next multiply: four small files
// ask for 1,111 objects. The build stops at its bound (here 1,000) with an
// error at the outermost copy that names the chain, and check-assets says the
// same of the folder; components have a bound of their own.
TEST_F(SceneLoader, PrefabsThatMultiplyStopAtTheBoundOfWhatABuildCreates) {
    library.setBuildLimits({.objects = 1000, .components = 300});
    // Writes Fan0 to Fan2, each holding ten copies of the next, which makes 1 + 10 + 100 + 1000 =
    // 1,111 objects with the leaves of Fan3.
    for (int i = 0; i < 3; ++i) {
        std::string copies;
        for (int c = 0; c < 10; ++c)
            copies += (c ? ", " : "") + std::string(R"({"prefab": "Fan)") + std::to_string(i + 1) +
                      R"("})";
        assets.write("prefabs/Fan" + std::to_string(i) + ".json",
                     R"({"name": "F", "children": [)" + copies + "]}");
    }
    assets.write("prefabs/Fan3.json", R"({"name": "Leaf"})");
    // Each Fan1 brings 1 + 10 + 100 = 111 objects. The root and nine of them make 1 + 999 = 1,000,
    // so the tenth child, index 9, is where the bound is passed.
    EXPECT_EQ(build(R"({"objects": [{"prefab": "Fan0"}]})"),
              "levels/t.json: /objects/0/prefab: prefab \"Fan0\": prefabs/Fan0.json: "
              "/children/9/prefab: more than 1000 objects in one build (copying prefab Fan0 > "
              "Fan1)");
    EXPECT_TRUE(world.runtime.objects().empty());

    // Ten objects of forty components each pass the component bound in the eighth.
    std::string many = R"({"objects": [)";
    for (int o = 0; o < 10; ++o) {
        many += std::string(o ? ", " : "") + R"({"name": "M", "components": [)";
        for (int c = 0; c < 40; ++c)
            many += std::string(c ? ", " : "") + R"({"type": "LoaderProbe"})";
        many += "]}";
    }
    // Seven objects use 7 * 40 = 280 components, and twenty more in the eighth reach 300. The next
    // one, index 20 of object 7, is refused.
    EXPECT_EQ(build(many + "]}"),
              "levels/t.json: /objects/7/components/20: more than 300 components in one build");

    // One level less fits: check-assets finds only the prefab past the bound.
    assets.write("build.json", R"({"scenes": ["start.json"]})");
    assets.write("start.json", R"({"objects": [{"prefab": "Fan1"}]})");
    // The fixture's prefabs include several that fail on purpose, and their errors would be listed
    // beside the one this test is after.
    for (const char* name : {"Crate", "Broken", "Loop", "Echo", "Ping", "Pong"})
        std::filesystem::remove(assets.dir() / "prefabs" / (std::string(name) + ".json"));
    AssetLibrary fresh(assets.dir());
    // The new library doesn't share the limits set on the first one. Components are left at their
    // default here, as only the object bound matters.
    fresh.setBuildLimits({.objects = 1000});
    const auto errors = fresh.checkAll();
    // Fan1, with its 111 objects, and the scene that uses it must pass. Stopping here on a wrong
    // count also protects the access to errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "prefabs/Fan0.json");
    EXPECT_NE(errors[0].text().find("more than 1000 objects in one build"), std::string::npos);
}

// Writes nothing itself, so it relies on a new TempAssets folder having a "levels" directory in
// it.
TEST(JsonFile, ADirectoryIsNotAFileToRead) {
    TempAssets assets;
    auto read = readJsonFile(assets.dir(), "levels");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().text(), "levels: is a directory, not a file");
}

TEST_F(SceneLoader, AFailedLoadIsLoggedAndTheRuntimeRunsOn) {
    assets.write("build.json", R"({"scenes": ["start.json", "levels/bad.json"]})");
    assets.write("start.json",
                 R"({"objects": [{"name": "Start", "components": [{"type": "LoaderProbe"}]}]})");
    assets.write(
        "levels/bad.json",
        R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "delay": "fast"}]}]})");
    // Scenes are loaded by their index in build.json, so the list has to be read before
    // loadScene(0) and loadScene(1) mean anything.
    ASSERT_TRUE(library.readBuildList());
    world.runtime.setSceneSource(&library);
    world.runtime.loadScene(0);
    world.frames(1);
    ASSERT_NE(world.runtime.find("Start"), nullptr);
    world.runtime.loadScene(1);
    world.frames(2);
    // Start is gone as well: a failed load leaves an empty runtime, not the scene that was there
    // before.
    EXPECT_TRUE(world.runtime.objects().empty());
    ASSERT_TRUE(library.lastLoadError());
    EXPECT_EQ(library.lastLoadError()->text(),
              "levels/bad.json: /objects/0/components/0/delay: expected a number, got \"fast\"");
    // The log calls the scene "bad", the file's name without folder or extension, and then repeats
    // the stored error in full.
    EXPECT_TRUE(world.logged("scene \"bad\" not loaded: " + library.lastLoadError()->text()));
    world.runtime.loadScene(0);
    world.frames(1);
    EXPECT_NE(world.runtime.find("Start"), nullptr);
    // A load that succeeds clears the error of the one before, so a stored error speaks for the
    // latest load.
    EXPECT_FALSE(library.lastLoadError());
}

}  // namespace
}  // namespace crown::test

// Scene load from JSON: parse, check, create every object and component,
// apply settings and resolve references, then wake the components, as a
// level load does between two frames.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/AssetLibrary.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/json/JsonFile.h"
#include "engine/schema/Schema.h"
#include "support/TestWorld.h"

namespace crown::bench {

using namespace crown::engine;

// Stands in for a gameplay component: a few settings of common kinds and two
// references, as checkpoints, obstacles and runners carry.
class LoadProbe : public Component {
public:
    float delay = 0.0f;
    Vec3 offset{0.0f};
    bool flag = false;
    std::string label;
    Ref<SceneObject> group;
    Ref<Transform> next;
    int awakes = 0;

protected:
    void awake() override { ++awakes; }
};

void describe(Schema<LoadProbe>& s) {
    s.setting("delay", &LoadProbe::delay)
        .setting("offset", &LoadProbe::offset)
        .setting("flag", &LoadProbe::flag)
        .setting("label", &LoadProbe::label)
        .setting("group", &LoadProbe::group)
        .setting("next", &LoadProbe::next);
}
CROWN_COMPONENT(LoadProbe);

namespace {

// `groups` parents with nine children each (2,000 objects at 200 groups);
// every child carries a probe that refers to its parent and its next sibling.
std::string makeScene(int groups) {
    std::string s = "{\"objects\": [\n";
    for (int g = 0; g < groups; ++g) {
        const std::string group = "Group" + std::to_string(g);
        s += "{\"name\": \"" + group + "\", \"tag\": \"checkPoint\", \"layer\": 8, \"transform\": ";
        s += "{\"position\": [0, 0, " + std::to_string(g * 10) + "], \"rotation\": [0, 15, 0]},\n";
        s += " \"children\": [\n";
        for (int c = 0; c < 9; ++c) {
            s += "  {\"name\": \"Item" + std::to_string(c) +
                 "\", \"active\": " + (c == 8 ? "false" : "true") +
                 ", \"transform\": {\"position\": [" + std::to_string(c - 4) +
                 ", 0.5, 1.25], \"scale\": [1, 2, 1]}, \"components\": [{\"type\": \"LoadProbe\", "
                 "\"delay\": " +
                 std::to_string(c * 0.25) +
                 ", \"offset\": [0.5, 1, -2], \"flag\": true, "
                 "\"label\": \"item\", \"group\": \"" +
                 group + "\", \"next\": \"" + group + "/Item" + std::to_string((c + 1) % 9) +
                 "\"}]}" + (c < 8 ? ",\n" : "\n");
        }
        s += " ]}" + std::string(g + 1 < groups ? ",\n" : "\n");
    }
    return s + "]}\n";
}

void sceneLoad(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0)) / 10;
    const std::string text = makeScene(groups);
    AssetLibrary library{"/nonexistent"};  // no prefabs needed
    test::TestWorld world;
    for (auto _ : state) {
        // A library keeps the documents it parsed, so freeing one is not part of a load.
        auto document = std::make_unique<Json>(*parseJson(text, "bench.json"));
        Result<void> built;
        {
            Runtime::Batch batch(world.runtime);
            built = SceneBuilder(world.runtime, library).buildScene(*document, "bench.json");
        }
        state.PauseTiming();
        if (!built || world.runtime.objects().size() != static_cast<size_t>(groups) * 10) {
            state.SkipWithError(!built ? built.error().text().c_str() : "wrong object count");
            break;
        }
        for (SceneObject* o : world.runtime.objects())
            if (!o->parent()) world.runtime.destroyImmediate(*o);
        world.frames(1);
        document.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(sceneLoad)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One object with N box colliders on its body, loaded and woken: the time per
// collider stays flat as N grows (each joins the body's compound in place).
void collidersOnOneObject(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string text = R"({"objects": [{"name": "Heap", "components": [{"type": "RigidBody"})";
    for (int i = 0; i < count; ++i)
        text += R"(, {"type": "BoxCollider", "center": [)" + std::to_string(i % 97) + ", 0, " +
                std::to_string(i / 97) + "]}";
    text += "]}]}";
    const Json document = *parseJson(text, "bench.json");
    AssetLibrary library{"/nonexistent"};
    test::TestWorld world;
    for (auto _ : state) {
        Result<void> built;
        {
            Runtime::Batch batch(world.runtime);
            built = SceneBuilder(world.runtime, library).buildScene(document, "bench.json");
        }
        state.PauseTiming();
        if (!built) {
            state.SkipWithError(built.error().text().c_str());
            break;
        }
        world.runtime.destroyImmediate(*world.runtime.find("Heap"));
        world.frames(1);
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(collidersOnOneObject)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity();

}  // namespace
}  // namespace crown::bench

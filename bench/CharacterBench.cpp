// What the runners cost per frame: each carries a motor and a driver that
// moves it every physics step (one ray cast, up to two sphere casts, the
// animation parameters) on the real physics and animation systems.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/StandardSystems.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/schema/Registry.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Random.h"
#include "engine/services/UrlOpener.h"
#include "game/character/ThirdPersonUserControl.h"

namespace {

using namespace crown::engine;
using crown::game::ThirdPersonCharacter;
using crown::game::ThirdPersonUserControl;

// Sets a motor tunable by name, as a scene does.
void setSetting(Component& component, const char* field, const Json& value) {
    struct NoReferences : ResolveContext {
        SceneObject* object(std::string_view) override { return nullptr; }
        PrefabRef prefab(std::string_view) override { return nullptr; }
    } context;
    Registry::global().find(typeid(component))->field(field)->write(component, value, context);
}

struct RunnerField {
    Log log{false};
    Random random{1};
    MemoryPreferences preferences;
    RecordingUrlOpener urls{log};
    AssetLibrary assets{CROWN_ASSET_DIR};  // the game's layers and controllers
    Runtime runtime{Services{&log, &random, &preferences, &urls, nullptr}};

    explicit RunnerField(int runners) {
        addStandardSystems(runtime, assets);
        SceneObject& ground = runtime.createObject("ground");
        ground.setLayer(8);
        ground.transform().setPosition(Vec3(0, -0.5f, 30));
        ground.add<BoxCollider>().setSize(Vec3(40, 1, 140));
        for (int i = 0; i < runners; ++i) {
            SceneObject& o = runtime.createObject("runner" + std::to_string(i));
            o.setLayer(9);
            o.transform().setPosition(Vec3(-15.0f + 2.0f * static_cast<float>(i % 16), 0,
                                           2.0f * static_cast<float>(i / 16)));
            auto& driver = o.add<ThirdPersonUserControl>();
            driver.startDelay = 0.0f;
            driver.inputed = Vec2(0, 1);
            auto* capsule = o.get<CapsuleCollider>();
            capsule->setHeight(2.0f);
            capsule->setCenter(Vec3(0, 1, 0));
            auto* motor = o.get<ThirdPersonCharacter>();
            motor->groundLayers = LayerMask::of(8);
            // As the levels set it: long enough that the ground never flickers.
            setSetting(*motor, "m_GroundCheckDistance", 0.3f);
        }
        for (int i = 0; i < 30; ++i) runtime.frame(1.0f / 60.0f);  // settle and start running
    }
};

// One 60 Hz frame of a field of runners (0 or 1 physics steps, one animation update).
void BM_RunnersFrame(benchmark::State& state) {
    RunnerField field(static_cast<int>(state.range(0)));
    struct Lane {
        ThirdPersonUserControl* driver;
        float x;
    };
    std::vector<Lane> lanes;
    for (SceneObject* o : field.runtime.objects())
        if (auto* driver = o->get<ThirdPersonUserControl>())
            lanes.push_back({driver, o->transform().position().x});
    int frames = 0;
    for (auto _ : state) {
        field.runtime.frame(1.0f / 60.0f);
        // Turn back every 5 s so that they run to and fro on the ground box.
        // Each turn is an arc to the same side and leaves a runner half a
        // metre further over, so it is put back in its lane as it turns:
        // otherwise a long measurement runs it off the box.
        if (++frames % 300 == 0)
            for (Lane& lane : lanes) {
                Transform& t = lane.driver->object().transform();
                t.setPosition(Vec3(lane.x, t.position().y, t.position().z));
                lane.driver->inputed = -lane.driver->inputed;
            }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // A check that the runners were running on the ground, not falling or idle.
    int grounded = 0;
    float speed = 0.0f;
    for (SceneObject* o : field.runtime.objects())
        if (auto* motor = o->get<ThirdPersonCharacter>()) {
            grounded += motor->isGrounded();
            speed += glm::length(o->get<RigidBody>()->velocity());
        }
    state.counters["grounded"] =
        static_cast<double>(grounded) / static_cast<double>(state.range(0));
    state.counters["speed"] = speed / static_cast<float>(state.range(0));
}
BENCHMARK(BM_RunnersFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

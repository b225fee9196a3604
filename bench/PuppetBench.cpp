// Cost of one 50 Hz physics step with N running puppets: each follows a
// character whose run animation carries it round a circle on one floor.
#include <benchmark/benchmark.h>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/puppet/PuppetController.h"
#include "support/TestWorld.h"

namespace {

using namespace crown::engine;

// Turns its character steadily, so the run goes round and stays on the floor.
class Circler : public Component {
protected:
    void update() override {
        transform().rotate(Vec3(0, 1, 0), 30.0f * runtime().time().deltaTime());
    }
};

void puppets(benchmark::State& state) {
    crown::test::TestWorld world;
    const int count = static_cast<int>(state.range(0));
    auto& floor = world.create("floor", Vec3(0, -0.5f, 0));
    floor.add<BoxCollider>().setSize(Vec3(300, 1, 300));
    for (int i = 0; i < count; ++i) {
        const Vec3 start(static_cast<float>(i % 8) * 25.0f - 100.0f, 0.0f,
                         static_cast<float>(i / 8) * 25.0f - 100.0f);
        auto& character = world.create("character" + std::to_string(i), start);
        auto& animator = character.add<Animator>();
        character.add<Circler>();
        animator.setFloat("Forward", 0.5f + 0.5f * static_cast<float>(i % 3) / 2.0f);
        auto& puppet = world.create("puppet" + std::to_string(i)).add<PuppetController>();
        puppet.setTarget(&character);
    }
    world.frames(10, Time::kFixedStep);  // settle into the run
    for (auto _ : state) world.runtime.frame(Time::kFixedStep);
    state.counters["bodies"] = 11.0 * count;
}
BENCHMARK(puppets)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

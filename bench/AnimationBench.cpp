// Cost of the animation slot: 1,000 humanoid Animators each running the
// humanoid controller (run blend, arms layer) and handing over root motion.
#include <benchmark/benchmark.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "support/TestWorld.h"

namespace {

using namespace crown::engine;

void animatorUpdate(benchmark::State& state) {
    crown::test::TestWorld world;
    const int count = static_cast<int>(state.range(0));
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i) {
        auto& a = world.create("runner" + std::to_string(i)).add<Animator>();
        a.setFloat("Forward", static_cast<float>(i % 10) / 9.0f);
        a.setFloat("Turn", 0.2f);
        animators.push_back(&a);
    }
    auto* system = world.runtime.system<AnimationSystem>();
    int frame = 0;
    for (auto _ : state) {
        // What a motor does every step: feed the parameters, then the slot runs.
        for (Animator* a : animators) {
            a->setFloat("Forward", (frame % 100) / 100.0f, 0.1f, 1.0f / 60.0f);
            a->setBool("OnGround", frame % 200 != 0);
        }
        system->animate(1.0f / 60.0f);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(animatorUpdate)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

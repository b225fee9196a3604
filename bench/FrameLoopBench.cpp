// Frame-loop overhead: how much the runtime costs per component per frame
// when the components themselves do almost nothing.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace {

using namespace crown::engine;

// Each entry point does a trivial, observable amount of work so that the
// compiler cannot drop the call and the loop's own cost dominates.
class Ticker : public Component {
public:
    std::uint64_t calls = 0;

protected:
    void fixedUpdate() override { ++calls; }
    void update() override { ++calls; }
    void lateUpdate() override { ++calls; }
};

class Mover : public Ticker {};
class Watcher : public Ticker {};

void frameLoopOverhead(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    constexpr int kComponentsPerObject = 3;
    Runtime runtime;
    for (int i = 0; i < objects; ++i) {
        SceneObject& o = runtime.createObject("object");
        o.add<Ticker>();
        o.add<Mover>();
        o.add<Watcher>();
    }
    runtime.frame(1.0f / 60.0f);  // starts everything

    for (auto _ : state) runtime.frame(1.0f / 60.0f);

    const double perFrame = double(objects) * kComponentsPerObject;
    state.counters["ns_per_component"] =
        benchmark::Counter(perFrame * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["components"] = perFrame;
}
BENCHMARK(frameLoopOverhead)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Making the race's sounds, which the window does once at start-up before
// its first frame.
#include <benchmark/benchmark.h>

#include "game/sound/SoundBank.h"

namespace crown::bench {

void soundBank(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        auto clips = game::raceSoundClips(44100);
        samples = 0;
        for (auto& clip : clips) samples += clip.samples.size();
        benchmark::DoNotOptimize(clips);
    }
    state.counters["samples"] = double(samples);
}

BENCHMARK(soundBank)->Unit(benchmark::kMillisecond);

}  // namespace crown::bench

// CPU time of one rendered frame (scene collection, GL submission, HUD) at
// 1280x720, in an off-screen window. Where no GL ES 3 context can be made
// (no display, no driver) the benchmark skips with the reason.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "../tests/render/DemoCourse.h"
#include "render/FrameRenderer.h"
#include "render/Window.h"

namespace {

using namespace crown;

void BM_RenderFrame(benchmark::State& state) {
    std::string error;
    render::WindowSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.hidden = true;
    settings.vsync = false;
    auto window = render::Window::open(settings, error);
    if (!window) {
        state.SkipWithError(("skipped: " + error).c_str());
        return;
    }
    render::FrameRenderer renderer(*window);
    if (!renderer.init(error)) {
        state.SkipWithError(("skipped: " + error).c_str());
        return;
    }
    test::TestWorld world;
    test::buildDemoCourse(world);
    world.frames(30);  // poses and physics settle
    render::Overlays overlays;
    overlays.bannerHeightDp = 50.0f;
    for (auto _ : state) {
        renderer.render(world.runtime, overlays);
        // Drain the queued GL work outside the timing: the budget is the CPU's
        // side of a frame, and Mesa's software rasteriser would dominate it.
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = renderer.drawCalls();
    state.counters["scene_draw_calls"] = renderer.sceneDrawCalls();
    state.counters["instances"] = double(renderer.lastDrawList().instanceCount());
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

}  // namespace

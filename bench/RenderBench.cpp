// CPU time of one rendered frame (scene collection, GL submission, HUD) at
// 1280x720, in an off-screen window. Where no GL ES 3 context can be made
// (no display, no driver) the benchmark skips with the reason.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "render/DemoCourse.h"
#include "render/FrameRenderer.h"
#include "render/Hud.h"
#include "render/PrimitiveRenderer.h"
#include "render/Window.h"

namespace {

using namespace crown;

// With `includeRaster`, the timing also waits for the GPU (here Mesa's software
// rasteriser) to finish the frame: the whole cost of a frame on this machine.
void renderFrame(benchmark::State& state, bool includeRaster) {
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
        if (includeRaster) {
            glFinish();
            continue;
        }
        // Otherwise drain the queued GL work outside the timing: the budget is the
        // CPU's side of a frame (collection, submission, HUD).
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = renderer.drawCalls();
    state.counters["scene_draw_calls"] = renderer.sceneDrawCalls();
    state.counters["instances"] = double(renderer.lastDrawList().instanceCount());
}
void BM_RenderFrameSubmission(benchmark::State& state) {
    renderFrame(state, false);
}
void BM_RenderFrameWithRaster(benchmark::State& state) {
    renderFrame(state, true);
}
BENCHMARK(BM_RenderFrameSubmission)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameWithRaster)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The scene-reading half alone: what the renderer costs before GL sees anything.
void BM_CollectScene(benchmark::State& state) {
    crown::test::TestWorld world;
    crown::test::buildDemoCourse(world);
    world.frames(30);
    crown::render::SceneCollector collector;
    crown::render::DrawList list;
    for (auto _ : state) {
        collector.collect(world.runtime, 16.0f / 9.0f, list);
        benchmark::DoNotOptimize(list.opaque[0].data());
    }
    state.counters["instances"] = double(list.instanceCount());
}
BENCHMARK(BM_CollectScene)->Unit(benchmark::kMicrosecond);
}  // namespace

namespace {
// The two halves of a frame on their own, for finding where its time goes.
void renderPart(benchmark::State& state, bool scene) {
    std::string error;
    crown::render::WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;
    auto window = crown::render::Window::open(settings, error);
    crown::render::PrimitiveRenderer primitives;
    crown::render::Hud hud;
    if (!window || !primitives.init(error) ||
        !hud.init(window->sdl(), SDL_GL_GetCurrentContext(), error)) {
        state.SkipWithError(("skipped: " + error).c_str());
        return;
    }
    crown::test::TestWorld world;
    crown::test::buildDemoCourse(world);
    world.frames(30);
    crown::render::SceneCollector collector;
    crown::render::DrawList list;
    collector.collect(world.runtime, 16.0f / 9.0f, list);
    crown::render::Overlays overlays;
    overlays.bannerHeightDp = 50.0f;
    for (auto _ : state) {
        if (scene)
            primitives.draw(list, 1280, 720);
        else
            hud.draw(world.runtime, {1280.0f, 720.0f}, 2.0f, overlays);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
}
void BM_DrawSceneOnly(benchmark::State& state) {
    renderPart(state, true);
}
void BM_DrawHudOnly(benchmark::State& state) {
    renderPart(state, false);
}
BENCHMARK(BM_DrawSceneOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawHudOnly)->Unit(benchmark::kMillisecond);
}  // namespace

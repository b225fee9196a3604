// CPU time of rendered frames of the demo course at 1280x720 in an off-screen
// window: scene collection, GL submission (with Mesa's software renderer that
// includes its vertex processing on this thread) and the HUD. Where no GL ES 3
// context can be made (no display, no driver) each benchmark skips with the reason.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "render/DemoCourse.h"
#include "render/FrameRenderer.h"
#include "render/Hud.h"
#include "render/PrimitiveRenderer.h"
#include "render/Window.h"
#include "render/effects/ParticleRenderer.h"
#include "render/effects/ScreenEffects.h"

namespace {

using namespace crown;

std::unique_ptr<render::Window> openWindow(benchmark::State& state) {
    std::string error;
    render::WindowSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.hidden = true;
    settings.vsync = false;
    auto window = render::Window::open(settings, error);
    if (!window) state.SkipWithError(("skipped: " + error).c_str());
    return window;
}

void settle(test::TestWorld& world) {
    test::buildDemoCourse(world);
    world.frames(30);  // poses and bodies settle
}

render::Overlays withBanner() {
    render::Overlays overlays;
    overlays.bannerHeightDp = 50.0f;
    return overlays;
}

// Waits for the GL work of the frame outside the timing: the budget is the
// CPU's side of a frame; the rasteriser's threads would dominate otherwise.
void finishUntimed(benchmark::State& state) {
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
}

// A pool as full as it gets: confetti, bursts, dust and streaks at once, and the flash.
void fillEffects(render::ScreenEffects& effects) {
    for (int i = 0; effects.count() < render::ScreenEffects::kCapacity; ++i) {
        effects.confetti(engine::Vec3(0.0f, 0.0f, 12.0f));
        effects.burst(engine::Vec3(0.0f, 1.0f, 6.0f));
        effects.dust(engine::Vec3(float(i % 3) - 1.0f, 0.0f, 4.0f), 7.0f);
        effects.streaks(engine::Vec3(0.0f), engine::Vec3(0.0f, 0.0f, 1.0f), 0.1f);
    }
    effects.jolt();
}

void timeFrames(benchmark::State& state, bool includeRaster,
                const render::ScreenEffects* effects = nullptr) {
    auto window = openWindow(state);
    if (!window) return;
    render::FrameRenderer renderer(*window);
    if (std::string error; !renderer.init(error)) {
        state.SkipWithError(("skipped: " + error).c_str());
        return;
    }
    test::TestWorld world;
    settle(world);
    const render::Overlays overlays = withBanner();
    for (auto _ : state) {
        renderer.render(world.runtime, overlays, effects);
        if (includeRaster)
            glFinish();
        else
            finishUntimed(state);
    }
    state.counters["draw_calls"] = renderer.drawCalls();
    state.counters["scene_draw_calls"] = renderer.sceneDrawCalls();
    state.counters["state_changes"] = renderer.frameCalls().stateChanges();
    state.counters["instances"] = double(renderer.lastDrawList().instanceCount());
}

void renderFrame(benchmark::State& state) {
    timeFrames(state, false);
}
// The whole frame on this machine, Mesa's rasterisation included.
void renderFrameWithRaster(benchmark::State& state) {
    timeFrames(state, true);
}
// The same frame with the effects' pool full (held still: the pool is not
// advanced, so it stays full).
void renderFrameWithFullEffects(benchmark::State& state) {
    render::ScreenEffects effects;
    fillEffects(effects);
    timeFrames(state, false, &effects);
    state.counters["particles"] = double(effects.count());
}
BENCHMARK(renderFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(renderFrameWithRaster)->Unit(benchmark::kMillisecond);
BENCHMARK(renderFrameWithFullEffects)->Unit(benchmark::kMillisecond);

// The particles' own share of a frame: a full pool advanced by a frame and
// drawn in its one call, over the scene drawn once before.
void renderParticlesFull(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) return;
    render::PrimitiveRenderer primitives;
    render::ParticleRenderer particles;
    std::string error;
    if (!primitives.init(error) || !particles.init(error)) {
        state.SkipWithError(("skipped: " + error).c_str());
        return;
    }
    test::TestWorld world;
    settle(world);
    render::SceneCollector collector;
    render::DrawList list;
    collector.collect(world.runtime, 16.0f / 9.0f, list);
    primitives.draw(list, 1280, 720);
    render::ScreenEffects effects;
    for (auto _ : state) {
        if (effects.count() < render::ScreenEffects::kCapacity) {
            // Refilled outside the timing whenever particles have aged out.
            state.PauseTiming();
            fillEffects(effects);
            state.ResumeTiming();
        }
        effects.update(1.0f / 60.0f);
        particles.draw(&effects, list.view);
        finishUntimed(state);
    }
    state.counters["particles"] = double(effects.count());
    state.counters["draw_calls"] = particles.drawCalls();
}
BENCHMARK(renderParticlesFull)->Unit(benchmark::kMicrosecond);

// The parts of a frame on their own, for finding where its time goes.
void renderCollectScene(benchmark::State& state) {
    test::TestWorld world;
    settle(world);
    render::SceneCollector collector;
    render::DrawList list;
    for (auto _ : state) {
        collector.collect(world.runtime, 16.0f / 9.0f, list);
        benchmark::DoNotOptimize(list.opaque[0].data());
    }
    state.counters["instances"] = double(list.instanceCount());
}
BENCHMARK(renderCollectScene)->Unit(benchmark::kMicrosecond);

void timePart(benchmark::State& state, bool scene) {
    auto window = openWindow(state);
    if (!window) return;
    render::PrimitiveRenderer primitives;
    render::Hud hud;
    std::string error;
    if (!primitives.init(error) || !hud.init(window->sdl(), SDL_GL_GetCurrentContext(), error)) {
        state.SkipWithError(("skipped: " + error).c_str());
        return;
    }
    test::TestWorld world;
    settle(world);
    render::SceneCollector collector;
    render::DrawList list;
    collector.collect(world.runtime, 16.0f / 9.0f, list);
    const render::Overlays overlays = withBanner();
    for (auto _ : state) {
        if (scene)
            primitives.draw(list, 1280, 720);
        else
            hud.draw(world.runtime, {1280.0f, 720.0f}, {0.0f, 0.0f}, 2.0f, overlays);
        finishUntimed(state);
    }
}
void renderSceneOnly(benchmark::State& state) {
    timePart(state, true);
}
void renderHudOnly(benchmark::State& state) {
    timePart(state, false);
}
BENCHMARK(renderSceneOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(renderHudOnly)->Unit(benchmark::kMillisecond);

}  // namespace

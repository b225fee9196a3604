/*
 * Runs each frame in a fixed order: the collector fills the list, primitives and then particles
 * draw with its view, and the HUD comes last, inside the safe insets.
 */
#include "render/FrameRenderer.h"

#include <algorithm>
#include <cmath>

#include "render/Window.h"

namespace crown::render {

bool FrameRenderer::init(std::string& error) {
    // Stops at the first part that fails; a GL context must already be current.
    return primitives_.init(error) && particles_.init(error) &&
           hud_.init(window_.sdl(), SDL_GL_GetCurrentContext(), error);
}

float FrameRenderer::uiScale() const {
    return render::uiScale(window_.size(), window_.dpi());
}

void FrameRenderer::setSafeInsets(Rect insets) {
    // A page may hand anything over: an inset is a finite distance, never negative.
    auto clean = [](engine::Vec2 v) {
        // max() alone would let infinity through.
        return engine::Vec2(std::isfinite(v.x) ? std::max(v.x, 0.0f) : 0.0f,
                            std::isfinite(v.y) ? std::max(v.y, 0.0f) : 0.0f);
    };
    insets_ = {clean(insets.min), clean(insets.max)};
}

engine::Vec2 FrameRenderer::hudSize() const {
    // Insets of 30 and 30 leave 340 of 400 units; oversized ones leave 1.
    return glm::max(window_.size() - insets_.min - insets_.max, engine::Vec2(1.0f));
}

void FrameRenderer::render(const engine::Runtime& runtime, const Overlays& overlays,
                           const ScreenEffects* effects) {
    engine::Vec2 pixels = window_.drawableSize();
    collector_.collect(runtime, pixels.y > 0.0f ? pixels.x / pixels.y : 1.0f, list_,
                       effects ? effects->shakeOffset() : engine::Vec2(0.0f));
    glCounts = {};
    primitives_.draw(list_, int(pixels.x), int(pixels.y));
    particles_.draw(effects, list_.view);
    // Copied before the HUD draws: with 12 scene draws and 5 HUD draws, sceneDrawCalls() gives 12
    // and drawCalls() 17.
    scene_ = glCounts;
    hud_.draw(runtime, hudSize(), hudOrigin(), uiScale(), overlays);
    frame_ = scene_;
    frame_ += hud_.glCounts();
}

}  // namespace crown::render

#include "render/FrameRenderer.h"

#include "render/Window.h"

namespace crown::render {

bool FrameRenderer::init(std::string& error) {
    return primitives_.init(error) && hud_.init(window_.sdl(), SDL_GL_GetCurrentContext(), error);
}

float FrameRenderer::uiScale() const {
    return render::uiScale(window_.size(), window_.dpi());
}

void FrameRenderer::render(const engine::Runtime& runtime, const Overlays& overlays) {
    engine::Vec2 pixels = window_.drawableSize();
    collector_.collect(runtime, pixels.y > 0.0f ? pixels.x / pixels.y : 1.0f, list_);
    primitives_.draw(list_, int(pixels.x), int(pixels.y));
    hud_.draw(runtime, window_.size(), uiScale(), overlays);
}

}  // namespace crown::render

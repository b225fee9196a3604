#pragma once
// One rendered frame: the scene collected and drawn, then the HUD over it.
#include <string>

#include "render/DrawList.h"
#include "render/GlCounts.h"
#include "render/Hud.h"
#include "render/PrimitiveRenderer.h"
#include "render/SceneCollector.h"
#include "render/effects/ParticleRenderer.h"

namespace crown::render {

class Window;

class FrameRenderer {
public:
    explicit FrameRenderer(Window& window) : window_(window) {}
    bool init(std::string& error);
    // Draws the runtime's scene, the effects over it (with the view shaken by
    // them) and the HUD into the window's back buffer.
    void render(const engine::Runtime& runtime, const Overlays& overlays,
                const ScreenEffects* effects = nullptr);

    float uiScale() const;
    // Window units the HUD keeps clear at each edge (a notch, rounded corners):
    // `min` holds the left and top insets, `max` the right and bottom ones.
    // The 3D view still fills the window; the HUD lays out in what is left.
    void setSafeInsets(Rect insets);
    engine::Vec2 hudOrigin() const { return insets_.min; }
    engine::Vec2 hudSize() const;
    // The GL calls of the last frame, the scene's and the HUD's (GlCounts.h).
    const GlCounts& frameCalls() const { return frame_; }
    int drawCalls() const { return frame_.drawCalls; }
    int sceneDrawCalls() const { return scene_.drawCalls; }
    const DrawList& lastDrawList() const { return list_; }

private:
    Window& window_;
    SceneCollector collector_;
    DrawList list_;
    PrimitiveRenderer primitives_;
    ParticleRenderer particles_;
    Hud hud_;
    Rect insets_;
    GlCounts scene_, frame_;
};

}  // namespace crown::render

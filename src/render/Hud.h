#pragma once
// The on-screen layer, drawn with Dear ImGui over the 3D view: the scene's
// text elements and buttons (a backdrop behind each group of buttons), the ad
// overlays, the pause panel, and a crown icon over a leader far down the
// course. It reads the scene and never writes to it.
#include <string>

#include <SDL.h>

#include "engine/core/Math.h"
#include "render/GlCounts.h"
#include "render/HudLayout.h"

struct ImFont;

namespace crown::engine {
class Runtime;
}

namespace crown::render {

// What the play loop shows on top of the scene this frame.
struct Overlays {
    bool paused = false;
    // The banner strip at the bottom; 0 dp when none is shown.
    float bannerHeightDp = 0.0f;
    bool bannerAtTop = false;
    bool interstitial = false;
    bool videoInterstitial = false;
    float closableIn = 0.0f;  // seconds until the interstitial's close button works
    // The sound button in the upper-left corner, and whether it shows the sound off.
    bool soundButton = false;
    bool muted = false;
    // The pause button in the upper-right corner (touch screens have no Esc key).
    bool pauseButton = false;
};

// Fixed places of the overlays' own controls.
Rect bannerRect(engine::Vec2 windowSize, float scale, float heightDp, bool atTop = false);
// The interstitial's close button, at least a finger's 44 window units
// across. Taps in the guard around it do nothing, so a finger that just
// misses the button does not count as a click on the ad.
Rect interstitialCloseRect(engine::Vec2 windowSize, float scale);
Rect interstitialCloseGuard(engine::Vec2 windowSize, float scale);
Rect resumeButtonRect(engine::Vec2 windowSize, float scale);
Rect soundButtonRect(engine::Vec2 windowSize, float scale);
Rect pauseButtonRect(engine::Vec2 windowSize, float scale);

class Hud {
public:
    Hud() = default;
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    bool init(SDL_Window* window, SDL_GLContext context, std::string& error);
    // Lays the HUD out in a frame of `windowSize` whose top-left corner lies at
    // `origin` in the window (the window's safe area); the ads' and the pause
    // panel's backdrops still cover the whole window.
    void draw(const engine::Runtime& runtime, engine::Vec2 windowSize, engine::Vec2 origin,
              float scale, const Overlays& overlays);
    // The GL calls the last draw made through Dear ImGui's backend.
    const GlCounts& glCounts() const { return glCounts_; }

private:
    void drawScene(const engine::Runtime& runtime, engine::Vec2 windowSize, float scale);
    void drawAds(engine::Vec2 windowSize, float scale, const Overlays& overlays);
    void drawSoundButton(engine::Vec2 windowSize, float scale, bool muted);
    void drawPauseButton(engine::Vec2 windowSize, float scale);
    void drawPause(engine::Vec2 windowSize, float scale);

    // The whole window, in the frame's units: from -origin to the window's far corner.
    Rect window_;
    bool ready_ = false;
    ImFont* font_ = nullptr;
    GlCounts glCounts_;
};

}  // namespace crown::render

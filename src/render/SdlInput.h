#pragma once
// The input backend of the window: SDL events in, the engine's InputFrame out.
// Left mouse button and touch-screen fingers become touches (TouchTracker);
// Space is the "Jump" button, C the crouch key, arrows and WASD the
// "Horizontal" and "Vertical" axes. Esc, P and F11 are reported as held keys;
// what they do (pause, fullscreen) is the play loop's business.
#include <unordered_set>

#include <SDL.h>

#include "engine/input/Input.h"
#include "render/TouchTracker.h"

namespace crown::render {

class SdlInput : public engine::InputBackend {
public:
    // Takes one event; sizes are the window's (event units) and its drawable pixels.
    void handle(const SDL_Event& event, engine::Vec2 windowSize, engine::Vec2 drawableSize);
    void poll(engine::InputFrame& frame, double time) override;
    // Lets go of everything (the window lost focus).
    void releaseAll();

private:
    TouchTracker touches_;
    std::unordered_set<SDL_Keycode> held_;
    bool jumpPressed_ = false;
};

}  // namespace crown::render

/*
 * Gathers SDL events between frames and turns them into the engine's input. handle() feeds mouse
 * and finger events to the touch tracker and keeps the keys that are down in held_; poll() then
 * writes both into the frame. Held keys persist from one poll to the next, while a jump press is
 * latched and cleared by the poll that reports it, so events have to be handled before the poll
 * that should see them.
 */
#include "render/SdlInput.h"

namespace crown::render {

using engine::Key;
using engine::Vec2;

void SdlInput::handle(const SDL_Event& e, Vec2 windowSize, Vec2 drawableSize) {
    auto toTouch = [&](float x, float y) {
        return toTouchPosition({x, y}, windowSize, drawableSize);
    };
    // The right and bottom edges count as outside: in a window 1280 wide, x = 1279 is inside and x
    // = 1280 is not.
    auto inside = [&](float x, float y) {
        return x >= 0.0f && y >= 0.0f && x < windowSize.x && y < windowSize.y;
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                touches_.press(TouchTracker::kMouse, toTouch(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Motion that SDL derives from a finger is skipped, as the button cases do too,
            // because the same finger arrives as a finger event.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // A drag that leaves the window cancels, as a finger sliding off a screen does.
            if (!inside(float(e.motion.x), float(e.motion.y)))
                touches_.cancel(TouchTracker::kMouse);
            else
                touches_.move(TouchTracker::kMouse, toTouch(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                touches_.release(TouchTracker::kMouse,
                                 toTouch(float(e.button.x), float(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            Vec2 at = toTouch(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y);
            auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
            if (id == TouchTracker::kMouse) id = -2;  // keep clear of the mouse's slot
            if (e.type == SDL_FINGERDOWN)
                touches_.press(id, at);
            else if (e.type == SDL_FINGERMOTION)
                touches_.move(id, at);
            else
                touches_.release(id, at);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) touches_.cancel(TouchTracker::kMouse);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
            break;
        case SDL_KEYDOWN:
            // Repeats are ignored, so holding Space gives one press. The flag also keeps a tap
            // whose press and release both come before the next poll, which held_ alone would
            // lose.
            if (!e.key.repeat && e.key.keysym.sym == SDLK_SPACE) jumpPressed_ = true;
            held_.insert(e.key.keysym.sym);
            break;
        case SDL_KEYUP:
            held_.erase(e.key.keysym.sym);
            break;
        default:
            break;
    }
}

// Touches are canceled rather than dropped, so the tracker still reports how they ended in later
// polls.
void SdlInput::releaseAll() {
    touches_.cancelAll();
    held_.clear();
}

void SdlInput::poll(engine::InputFrame& frame, double) {
    touches_.emit(frame.touches);
    auto down = [&](SDL_Keycode k) { return held_.contains(k); };
    if (jumpPressed_) frame.buttonsDown.insert("Jump");
    jumpPressed_ = false;
    if (down(SDLK_SPACE)) frame.buttonsHeld.insert("Jump");
    // Opposite keys cancel out: left and right together give 1 - 1 = 0, and both keys of one side
    // still give 1, not 2.
    auto axis = [&](SDL_Keycode neg1, SDL_Keycode neg2, SDL_Keycode pos1, SDL_Keycode pos2) {
        return float(down(pos1) || down(pos2)) - float(down(neg1) || down(neg2));
    };
    frame.axes["Horizontal"] = axis(SDLK_LEFT, SDLK_a, SDLK_RIGHT, SDLK_d);
    frame.axes["Vertical"] = axis(SDLK_DOWN, SDLK_s, SDLK_UP, SDLK_w);
    const std::pair<SDL_Keycode, Key> keys[] = {{SDLK_c, Key::C},
                                                {SDLK_SPACE, Key::Space},
                                                {SDLK_ESCAPE, Key::Escape},
                                                {SDLK_p, Key::P},
                                                {SDLK_F11, Key::F11}};
    for (auto [sdl, key] : keys)
        if (down(sdl)) frame.keysHeld.insert(static_cast<int>(key));
}

}  // namespace crown::render

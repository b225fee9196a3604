/*
 * Rebuilds the input frame from the backend once per readInput call, cleans its positions and
 * axes, and answers the game's queries from that frame. Unknown names and out-of-range touch
 * indexes give neutral values rather than errors.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace crown::engine {

namespace {
float clampCoordinate(float v, float max) {
    // std::clamp would let a NaN through, so it is caught first.
    if (!std::isfinite(v)) return 0.0f;
    return std::clamp(v, 0.0f, max);
}
}  // namespace

void Input::readInput(float unscaledDt) {
    clock_ += unscaledDt;
    // Nothing carries over, so a backend must report held buttons, keys and axes again on each
    // poll.
    frame_ = InputFrame{};
    if (backend_) backend_->poll(frame_, clock_);
    // Backends may report anything; the game only ever sees positions on the
    // screen and axes within -1 to 1.
    for (Touch& t : frame_.touches) {
        t.position.x = clampCoordinate(t.position.x, screen_.x);
        t.position.y = clampCoordinate(t.position.y, screen_.y);
    }
    for (auto& [name, value] : frame_.axes)
        value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

Touch Input::touch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return frame_.touches[static_cast<size_t>(index)];
}

bool Input::buttonDown(std::string_view name) const {
    return frame_.buttonsDown.contains(std::string(name));
}

bool Input::button(std::string_view name) const {
    std::string key(name);
    // A button pressed and released within one frame is only in buttonsDown, yet counts as held
    // for that frame.
    return frame_.buttonsHeld.contains(key) || frame_.buttonsDown.contains(key);
}

float Input::axis(std::string_view name) const {
    auto it = frame_.axes.find(std::string(name));
    return it == frame_.axes.end() ? 0.0f : it->second;
}

bool Input::key(Key k) const {
    return frame_.keysHeld.contains(static_cast<int>(k));
}

}  // namespace crown::engine

#include "render/TouchTracker.h"

#include <algorithm>

namespace crown::render {

using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

Vec2 toTouchPosition(Vec2 window, Vec2 windowSize, Vec2 drawableSize) {
    Vec2 density(windowSize.x > 0.0f ? drawableSize.x / windowSize.x : 1.0f,
                 windowSize.y > 0.0f ? drawableSize.y / windowSize.y : 1.0f);
    return {window.x * density.x, drawableSize.y - window.y * density.y};
}

TouchTracker::Tracked* TouchTracker::live(std::int64_t pointer) {
    for (auto it = tracked_.rbegin(); it != tracked_.rend(); ++it)
        if (it->pointer == pointer && !it->released && !it->canceled) return &*it;
    return nullptr;
}

bool TouchTracker::isDown(std::int64_t pointer) const {
    return std::any_of(tracked_.begin(), tracked_.end(), [&](const Tracked& t) {
        return t.pointer == pointer && !t.released && !t.canceled;
    });
}

// Every pointer takes the lowest free id, so the mouse alone is finger 0, as is
// the first finger on a touch screen, and a second finger is finger 1.
int TouchTracker::freeFingerId(std::int64_t pointer) const {
    for (int id = 0;; ++id)
        if (std::none_of(tracked_.begin(), tracked_.end(), [&](const Tracked& t) {
                return t.fingerId == id && t.pointer != pointer;
            }))
            return id;
}

void TouchTracker::press(std::int64_t pointer, Vec2 position) {
    if (live(pointer)) return;  // already down: a press without its release, keep the touch
    tracked_.push_back({pointer, freeFingerId(pointer), position, position, position});
}

void TouchTracker::move(std::int64_t pointer, Vec2 position) {
    if (Tracked* t = live(pointer)) t->position = position;
}

void TouchTracker::release(std::int64_t pointer, Vec2 position) {
    if (Tracked* t = live(pointer)) {
        t->position = position;
        t->released = true;
    }
}

void TouchTracker::cancel(std::int64_t pointer) {
    if (Tracked* t = live(pointer)) t->canceled = true;
}

void TouchTracker::cancelAll() {
    for (Tracked& t : tracked_)
        if (!t.released) t.canceled = true;
}

void TouchTracker::emit(std::vector<Touch>& out) {
    std::vector<std::int64_t> seen;
    for (Tracked& t : tracked_) {
        // A second press of the same pointer waits until the first touch is over,
        // so that the game sees each began.
        if (std::find(seen.begin(), seen.end(), t.pointer) != seen.end()) continue;
        seen.push_back(t.pointer);
        TouchPhase phase;
        Vec2 at = t.position;
        if (!t.began) {
            phase = TouchPhase::Began;
            at = t.pressedAt;
            t.began = true;
        } else if (t.released) {
            phase = TouchPhase::Ended;
        } else if (t.canceled) {
            phase = TouchPhase::Canceled;
        } else {
            phase = t.position == t.reported ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        t.reported = at;
        out.push_back({t.fingerId, phase, at});
        t.finished = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    }
    std::erase_if(tracked_, [](const Tracked& t) { return t.finished; });
}

}  // namespace crown::render

#pragma once
// Turns pointer events (the left mouse button as finger 0, touch-screen
// fingers) into the touches of each frame: a press is reported as began, then
// moved or stationary once per frame while held, then ended on release, or
// canceled when the pointer leaves the window. Every phase reaches the game
// once, however many events arrive between two frames.
#include <cstdint>
#include <vector>

#include "engine/input/Input.h"

namespace crown::render {

// Window coordinates (origin top-left, y down, in the window's units) to the
// touch pixels the game reads (origin lower-left, y up, in drawable pixels).
engine::Vec2 toTouchPosition(engine::Vec2 window, engine::Vec2 windowSize,
                             engine::Vec2 drawableSize);

class TouchTracker {
public:
    static constexpr std::int64_t kMouse = -1;

    void press(std::int64_t pointer, engine::Vec2 position);
    void move(std::int64_t pointer, engine::Vec2 position);
    void release(std::int64_t pointer, engine::Vec2 position);
    void cancel(std::int64_t pointer);
    void cancelAll();
    bool isDown(std::int64_t pointer) const;

    // Appends this frame's touches, oldest first, and moves on to the next frame.
    void emit(std::vector<engine::Touch>& out);

private:
    struct Tracked {
        std::int64_t pointer;
        int fingerId;
        engine::Vec2 pressedAt;
        engine::Vec2 position;
        engine::Vec2 reported;
        bool began = false;  // reported
        bool released = false;
        bool canceled = false;
        bool finished = false;  // its last phase went out
    };
    Tracked* live(std::int64_t pointer);
    int freeFingerId(std::int64_t pointer) const;

    std::vector<Tracked> tracked_;
};

}  // namespace crown::render

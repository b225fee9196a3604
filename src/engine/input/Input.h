#pragma once
// This frame's input: touches, virtual buttons, named axes and keys. A
// backend (scripted timeline, SDL) fills it at frame slot 2.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Math.h"

namespace crown::engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};  // pixels, (0, 0) at the lower-left corner
};

enum class Key { C, Space, Escape, P, F11 };

// The virtual buttons and axes every backend reports by these names.
inline constexpr std::string_view kVirtualButtons[] = {"Jump"};
inline constexpr std::string_view kVirtualAxes[] = {"Horizontal", "Vertical"};

// What a backend reports for one frame. Input clamps positions to the screen.
struct InputFrame {
    std::vector<Touch> touches;
    std::unordered_set<std::string> buttonsDown;  // went down this frame
    std::unordered_set<std::string> buttonsHeld;
    std::unordered_map<std::string, float> axes;
    std::unordered_set<int> keysHeld;  // Key values
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Fills the frame at game time `time` (unscaled seconds since start).
    virtual void poll(InputFrame& frame, double time) = 0;
};

class Input : public FrameSystem {
public:
    void setBackend(InputBackend* backend) { backend_ = backend; }
    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 screenSize() const { return screen_; }

    int touchCount() const { return static_cast<int>(frame_.touches.size()); }
    Touch touch(int index) const;
    bool buttonDown(std::string_view name) const;
    bool button(std::string_view name) const;
    float axis(std::string_view name) const;  // -1 to 1
    bool key(Key key) const;

    void readInput(float unscaledDt) override;

private:
    InputBackend* backend_ = nullptr;
    Vec2 screen_{1080.0f, 1920.0f};
    double clock_ = 0.0;
    InputFrame frame_;
};

}  // namespace crown::engine

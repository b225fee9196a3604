#pragma once
// An input backend that plays a timeline: at given times, fingers touch down,
// move and lift, virtual buttons and keys go down and up, axes take values,
// and on-screen buttons are clicked by path. Tests and `crownrun sim` use it.
//
//     {"events": [
//         {"t": 0.5, "touch": 0, "action": "down", "position": [540, 400]},
//         {"t": 0.6, "touch": 0, "action": "move", "position": [700, 400]},
//         {"t": 1.0, "touch": 0, "action": "up"},
//         {"t": 1.2, "button": "Jump", "action": "down"},
//         {"t": 1.3, "button": "Jump", "action": "up"},
//         {"t": 2.0, "key": "C", "action": "down"},
//         {"t": 2.0, "axis": "Horizontal", "value": -0.5},
//         {"t": 3.0, "click": "Canvas/PanelContinue/Continue"}]}
//
// An event takes effect in the first frame whose input time has reached its
// t. A touch reports Began in the frame it went down (even if it also moved
// or lifted then), Moved in a frame it moved, Stationary otherwise, and Ended
// or Canceled once, in the frame after the last frame that reported it held.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/json/Result.h"
#include "engine/schema/FieldCodec.h"

namespace crown::engine {

class ScriptedInput : public InputBackend {
public:
    struct Event {
        enum class Kind {
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            ButtonDown,
            ButtonUp,
            KeyDown,
            KeyUp,
            Axis,
            Click
        };
        double t = 0.0;
        Kind kind = Kind::TouchDown;
        int finger = 0;
        std::optional<Vec2> position;  // touches
        std::string name;              // button, axis or object path of a click
        Key key = Key::C;
        float value = 0.0f;  // axes
    };
    struct Click {
        double t;
        std::string path;
    };

    ScriptedInput() = default;
    // Reads a timeline; errors name `file` (when there is one) and the JSON
    // pointer of the value at fault.
    static Result<ScriptedInput> fromJson(const Json& timeline, std::string_view file = {});
    static Result<ScriptedInput> fromFile(const std::filesystem::path& file);

    // Adds an event in code; events are played in time order (stable for equal times).
    void add(Event event);
    // The clicks of the timeline, in time order; the on-screen UI is not the
    // input layer's to press, so the runner of the timeline does it.
    std::vector<Click> clicks() const;

    void poll(InputFrame& frame, double time) override;

private:
    struct Finger {
        int id;
        Vec2 position;
        bool began = true;  // this frame
        bool moved = false;
        std::optional<TouchPhase> end;  // lifted or canceled
    };

    std::vector<Event> events_;
    size_t next_ = 0;
    std::vector<Finger> fingers_;  // in the order they touched down
    std::unordered_set<std::string> buttonsHeld_;
    std::unordered_set<int> keysHeld_;
    std::unordered_map<std::string, float> axes_;
};

// Key names as timelines spell them: "C", "Space", "Escape", "P", "F11".
std::optional<Key> keyNamed(std::string_view name);

}  // namespace crown::engine

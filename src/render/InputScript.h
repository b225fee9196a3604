#pragma once
// A timed list of mouse and key events that the play loop feeds through SDL's
// own event queue, so they take exactly the path a real mouse or keyboard
// does (tests and demos). One event per line, '#' starts a comment:
//   SECONDS down|move|up X Y     left mouse button, window units, origin top-left
//   SECONDS key NAME down|up     NAME as SDL names keys: Space, C, Escape, Left, W...
//   SECONDS screenshot FILE      save the window as a PNG
//   SECONDS quit                 close the window
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace crown::render {

struct ScriptedEvent {
    enum class Kind { MouseDown, MouseMove, MouseUp, KeyDown, KeyUp, Screenshot, Quit };
    double at = 0.0;
    Kind kind = Kind::MouseDown;
    engine::Vec2 position{0.0f};
    std::string key;  // a key's name, or a screenshot's file
};

// Events sorted by time; false with "line N: ..." in `error` on a bad line.
bool parseInputScript(const std::string& text, std::vector<ScriptedEvent>& events,
                      std::string& error);

}  // namespace crown::render

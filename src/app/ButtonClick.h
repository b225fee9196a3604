#pragma once
// Presses an on-screen button by its object path, as a tap on it would.
#include <string>

namespace crown::engine {
class Runtime;
}

namespace crown::app {

// Returns why nothing was pressed (no such object, no button, not shown), or empty.
std::string clickButton(engine::Runtime& runtime, const std::string& path);

}  // namespace crown::app

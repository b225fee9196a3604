#pragma once
// Input-script lines read from standard input while the game runs, so that a
// driving program (a test) can react to what the game prints: each line is
// parsed as a line of an input script and handed to the play loop.
#include <memory>
#include <vector>

#include "render/InputScript.h"

namespace crown::render {

class ScriptFeed {
public:
    // Starts reading standard input on a thread of its own; it is left
    // blocked in its read when the game ends before the input does.
    ScriptFeed();
    // The events read since the last call; bad lines are reported on stderr and dropped.
    std::vector<ScriptedEvent> take();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace crown::render

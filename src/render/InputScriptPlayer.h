#pragma once
// Plays an input script into the window: each event, once the play clock
// reaches its time, goes into SDL's event queue, so that it takes exactly the
// path a real mouse or keyboard does (the pause panel, the ads, the buttons,
// the game's input). Lines fed on standard input join the script as they come.
#include <memory>
#include <string>
#include <vector>

#include "render/InputScript.h"
#include "render/ScriptFeed.h"

namespace crown::render {

class InputScriptPlayer {
public:
    InputScriptPlayer(std::vector<ScriptedEvent> script, bool fromStdin);

    // What the script asks of the loop itself rather than of the window.
    struct Requests {
        std::vector<std::string> screenshots;  // files, to be saved this frame
        bool quit = false;                     // after this frame
    };
    // Queues the events due by `clock` for the window `windowId`.
    Requests play(double clock, unsigned windowId);

private:
    void takeFed();

    std::vector<ScriptedEvent> script_;
    size_t next_ = 0;
    std::unique_ptr<ScriptFeed> feed_;
};

}  // namespace crown::render

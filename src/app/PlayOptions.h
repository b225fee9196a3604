#pragma once
// The options of `crownrun play`, parsed without touching SDL so that they can
// be checked (and the headless fallback chosen) before any window exists:
// those it shares with `sim` (GameOptions), then its own.
#include <string>
#include <variant>
#include <vector>

#include "app/GameOptions.h"

namespace crown::app {

struct PlayOptions : GameOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool sound = true;  // false: no audio device is opened (tests)
    struct Screenshot {
        double at;
        std::string path;
    };
    std::vector<Screenshot> screenshots;
    std::string inputScript;  // file of timed mouse and key events
    double quitAt = -1.0;
    float fixedDt = 0.0f;  // 0: the display's
    bool help = false;
};

// The options from argv (argv[0] is "play"), or a message naming the bad argument.
std::variant<PlayOptions, std::string> parsePlayOptions(int argc, char** argv);
// The text of `crownrun play --help`.
std::string playHelp();

}  // namespace crown::app

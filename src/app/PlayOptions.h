#pragma once
// The options of `crownrun play`, parsed without touching SDL so that they can
// be checked (and the headless fallback chosen) before any window exists.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace crown::app {

struct PlayOptions {
    std::optional<int> level;  // a build index; absent: the start scene routes
    bool fresh = false;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool sound = true;  // false: no audio device is opened (tests)
    std::optional<std::uint64_t> seed;
    std::optional<double> adsFill;  // 0 to 1
    struct Screenshot {
        double at;
        std::string path;
    };
    std::vector<Screenshot> screenshots;
    std::string inputScript;  // file of timed mouse and key events
    double quitAt = -1.0;
    float fixedDt = 0.0f;
    enum class Autopilot { Off, Strong, Weak } autopilot = Autopilot::Off;
    bool help = false;
};

inline constexpr const char* kPlayUsage =
    "usage: crownrun play [options]\n"
    "\n"
    "The game in a window; the mouse's left button is a finger, a touch screen works as one.\n"
    "Space jumps, C crouches, arrows or WASD move, Esc or P pauses, F11 toggles fullscreen,\n"
    "M or the loudspeaker button turns the sound off and on.\n"
    "Without a display it says so and runs the headless race instead.\n"
    "\n"
    "  --level N                  start at build index N (default: the start scene routes)\n"
    "  --fresh                    play with empty stored progress (a temporary file)\n"
    "  --window WxH               window size in screen units (default 1280x720)\n"
    "  --fullscreen               start fullscreen\n"
    "  --no-sound                 open no audio device\n"
    "  --seed N                   seed the shared random generator\n"
    "  --ads-fill P               fill rate of the test ads, 0 to 1\n"
    "  --screenshot-at SECONDS:FILE  save a PNG of the window at that time (repeatable)\n"
    "  --input-script FILE        feed timed mouse and key events (see docs/play.md);\n"
    "                             - reads them from standard input as they come\n"
    "  --quit-at SECONDS          close the window at that time\n"
    "  --fixed-dt SECONDS         step every frame by this time instead of the display's\n"
    "  --autopilot[=weak]         the bot plays the player's runner (weak: so it can lose)\n"
    "  --help                     this text\n";

// Empty on success, else a message naming the bad option.
std::string parsePlayOptions(int argc, char** argv, PlayOptions& options);

}  // namespace crown::app

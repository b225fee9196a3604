/*
 * Describes the options of the play command as a parser table bound to one PlayOptions object.
 * Both entry points build that table: parsePlayOptions runs it over the arguments, and playHelp
 * only prints its rows. The small functions before it check the values that have two parts.
 */
#include "app/PlayOptions.h"

namespace crown::app {

namespace {

// The message in setWindow spells out both limits, so change them together.
constexpr int kSmallestWindow = 64;
constexpr int kLargestWindow = 16384;

constexpr const char* kAbout =
    "usage: crownrun play [options]\n"
    "\n"
    "The game in a window; the mouse's left button is a finger, a touch screen works as one.\n"
    "Space jumps, C crouches, arrows or WASD move, Esc or P pauses, F11 toggles fullscreen,\n"
    "M or the loudspeaker button turns the sound off and on.\n"
    "Without a display it says so and runs the headless race instead (docs/play.md).\n"
    "\n"
    "options:\n";

// "1280x720" splits at index 4 into 1280 and 720. "1280x720x2" fails because "720x2" is not a
// whole number. Neither field is written unless both parts fit.
std::string setWindow(PlayOptions& o, std::string_view size) {
    const size_t x = size.find('x');
    auto w = x == std::string_view::npos ? std::nullopt : wholeNumber<int>(size.substr(0, x));
    auto h = x == std::string_view::npos ? std::nullopt : wholeNumber<int>(size.substr(x + 1));
    auto fits = [](std::optional<int> n) {
        return n && *n >= kSmallestWindow && *n <= kLargestWindow;
    };
    if (!fits(w) || !fits(h)) return "expected a size WxH, 64 to 16384 each";
    o.width = *w;
    o.height = *h;
    return {};
}

// The first colon splits: the file's name may hold more.
std::string addScreenshot(PlayOptions& o, std::string_view request) {
    const size_t colon = request.find(':');
    auto at = colon == std::string_view::npos ? std::nullopt : realNumber(request.substr(0, colon));
    // "2.5:a:b.png" saves to "a:b.png" at 2.5 seconds, while "3:" is refused for its empty name.
    // Without a colon the time is empty, so the first test returns before the position is used.
    if (!at || *at < 0.0 || colon + 1 == request.size()) return "expected SECONDS:FILE";
    o.screenshots.push_back({*at, std::string(request.substr(colon + 1))});
    return {};
}

// The rows keep references to the given options, so the parser must not outlive them.
OptionParser table(PlayOptions& o) {
    OptionParser parser;
    addGameOptions(parser, o);
    // The order of calls is the order of the help lines, and repeatable must stay right after the
    // screenshot row, since it marks the row added last.
    parser
        .value("--window", "WxH", "window size in screen units (default 1280x720)",
               [&o](std::string_view v) { return setWindow(o, v); })
        .flag("--fullscreen", "start fullscreen", o.fullscreen)
        .flag("--no-sound", "open no audio device", o.sound, false)
        .value("--screenshot-at", "SECONDS:FILE",
               "save a PNG of the window at that time (repeatable)",
               [&o](std::string_view v) { return addScreenshot(o, v); })
        .repeatable()
        .value("--input-script", "FILE",
               "feed timed mouse and key events (see docs/play.md);\n"
               "- reads them from standard input as they come",
               keepText(o.inputScript))
        .value("--quit-at", "SECONDS", "close the window at that time",
               [&o](std::string_view v) -> std::string {
                   auto s = realNumber(v);
                   // Zero is accepted; a negative time is refused, so it cannot be mistaken for
                   // the field's negative default.
                   if (!s || *s < 0.0) return "expected a time in seconds of 0 or more";
                   o.quitAt = *s;
                   return {};
               });
    addFrameTime(parser, "--fixed-dt",
                 "step each frame by this time, not the display's (at most 1/3)", o.fixedDt);
    parser.flag("--help", "show this help", o.help);
    return parser;
}

}  // namespace

std::variant<PlayOptions, std::string> parsePlayOptions(int argc, char** argv) {
    PlayOptions options;
    // The parser is a temporary that is gone after this statement, while the options it filled
    // live on to be returned.
    if (auto problem = table(options).parse(argc, argv); !problem.empty()) return problem;
    return options;
}

std::string playHelp() {
    PlayOptions unused;
    // No row's action runs here; the object exists only because the table needs fields to bind to.
    return std::string(kAbout) + table(unused).help();
}

}  // namespace crown::app

/*
 * Turns the arguments of the sim command into a SimOptions, or into one message saying what is
 * wrong. The table ties each option to a field through a callable that checks the text, stores it
 * and returns an empty string, or returns the complaint instead. parseSimOptions runs the table
 * over argv first, then checks the rules that involve several options at once. The help text is
 * built from the same table, so a new row serves both. frameCount later turns the accepted options
 * into the length of the run.
 */
#include "app/SimOptions.h"

#include <cmath>
#include <string>
#include <utility>

#include "app/GameOptions.h"
#include "engine/core/Time.h"

namespace crown::app {

namespace {

constexpr double kDefaultSeconds = 10.0;
// --until-rest gives up after this much game time (the whole game takes a few minutes).
constexpr double kRestCapSeconds = 3600.0;

// Splits at commas, so a path cannot contain one. A trailing comma is accepted and an empty list
// adds nothing, but an empty item between two commas is an error. Items ahead of a bad one have
// already been added by the time the error is returned.
std::string addSamples(SimOptions& o, std::string_view list) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        // The last colon ends the path, and the first dot after it ends the component, so the path
        // may itself hold colons and dots. "A/B:Motor.speed" has its colon at 3 and its dot at 9,
        // giving "A/B", "Motor" and "speed". Without a colon, dot becomes npos too, and the one
        // test below rejects both cases.
        const size_t colon = item.rfind(':');
        const size_t dot = colon == std::string_view::npos ? colon : item.find('.', colon);
        if (colon == 0 || dot == std::string_view::npos || dot == colon + 1 ||
            dot + 1 >= item.size())
            return "expected PATH:Component.field, got \"" + std::string(item) + "\"";
        o.samples.push_back({std::string(item), std::string(item.substr(0, colon)),
                             std::string(item.substr(colon + 1, dot - colon - 1)),
                             std::string(item.substr(dot + 1))});
    }
    return {};
}

std::string addClick(SimOptions& o, std::string_view text) {
    const size_t at = text.rfind('@');
    auto s = at == std::string_view::npos ? std::nullopt : realNumber(text.substr(at + 1));
    if (at == 0 || !s || *s < 0.0) return "expected PATH@SECONDS";
    if (*s > kLongestRun) return "expected SECONDS from 0 to 3.3e11 (the longest run)";
    o.clicks.push_back({std::string(text.substr(0, at)), *s});
    return {};
}

// The callable holds a reference to the field, so the options must outlive the parser and stay
// where they are until parsing is done.
OptionParser::Apply keepSeconds(std::optional<double>& field) {
    return [&field](std::string_view v) -> std::string {
        auto s = realNumber(v);
        if (!s || *s < 0.0) return "expected a number of seconds of 0 or more";
        field = *s;
        return {};
    };
}

// A template because it fills both the optional --frames and the plain sampleEvery. The latter
// needs a least of 1, since the run takes the frame number modulo it.
template <class Field>
OptionParser::Apply keepFrames(Field& field, long long least) {
    return [&field, least](std::string_view v) -> std::string {
        auto n = wholeNumber<long long>(v);
        if (!n || *n < least)
            return "expected a number of frames of " + std::to_string(least) + " or more";
        field = *n;
        return {};
    };
}

OptionParser table(SimOptions& o) {
    OptionParser parser;
    addGameOptions(parser, o);
    parser
        .value("--scene", "FILE", "play FILE as build index 1 (the rest of the build list stays)",
               keepText(o.scene))
        .value("--seconds", "S", "run S seconds of game time (default 10)", keepSeconds(o.seconds))
        .value("--frames", "N", "run N frames", keepFrames(o.frames, 0));
    addFrameTime(parser, "--dt", "fixed frame time (default 1/60; at most 1/3)", o.dt);
    parser
        .value("--prefs", "FILE", "read and write preferences in FILE (default: the user's file)",
               keepText(o.prefs))
        .value("--input", "FILE", "play the scripted input timeline in FILE (JSON)",
               keepText(o.input))
        .value("--click", "PATH@SECONDS", "press the button at PATH at SECONDS (repeatable)",
               [&o](std::string_view v) { return addClick(o, v); })
        .repeatable()
        .value("--trace", "FILE|-", "write the JSON Lines trace to FILE, or - for standard output",
               keepText(o.trace))
        .value("--sample", "PATH:Component.field,...",
               "record these values in the trace (repeatable)",
               [&o](std::string_view v) { return addSamples(o, v); })
        .repeatable()
        .value("--sample-every", "N", "sample every N frames (default 1)",
               keepFrames(o.sampleEvery, 1))
        .flag("--auto-continue", "press the shown end panel's button 0.5 s after it shows",
              o.autoContinue)
        .flag("--until-rest", "stop once the rate-us panel shows (or after an hour of game time)",
              o.untilRest)
        .flag("--ads-offline", "every ad load fails with \"Network error\"", o.adsOffline)
        .value("--assets", "DIR", "read the game's assets from DIR", keepText(o.assets))
        .flag("--help", "show this help", o.help);
    return parser;
}

// Options that say the same thing two ways.
constexpr std::pair<const char*, const char*> kExclusive[] = {
    {"--level", "--scene"}, {"--seconds", "--frames"}, {"--prefs", "--fresh"}};

}  // namespace

long long SimOptions::frameCount() const {
    if (frames) return *frames;
    // Rounds instead of truncating because dt is a float: 10 s over the float nearest 1/60 comes
    // to just under 600, which truncation would make 599 frames. An explicit --seconds also
    // overrides the cap of --until-rest.
    return std::llround(seconds.value_or(untilRest ? kRestCapSeconds : kDefaultSeconds) / dt);
}

std::variant<SimOptions, std::string> parseSimOptions(int argc, char** argv) {
    SimOptions options;
    OptionParser parser = table(options);
    if (auto problem = parser.parse(argc, argv); !problem.empty()) return problem;
    for (auto [a, b] : kExclusive)
        if (parser.given(a) && parser.given(b))
            return std::string(a) + " and " + b + " cannot be used together";
    // Checked after the whole command line is read, as --dt may follow --seconds. It also keeps
    // the quotient within what frameCount can round to a long long.
    if (options.seconds && *options.seconds / options.dt > kMaxFrames)
        return "--seconds: that is more than 10^12 frames at this --dt";
    return options;
}

std::string simHelp() {
    // The rows need fields to refer to, but nothing is parsed into this object.
    SimOptions unused;
    return "usage: crownrun sim [options]\n"
           "\n"
           "Runs the game headless at a fixed frame time and reports what it did: a short\n"
           "summary, or with --trace a JSON Lines trace of every event (docs/sim.md).\n"
           "\n"
           "options:\n" +
           table(unused).help() +
           "\n"
           "exit codes: 0 the run ended as asked, 2 bad arguments, 3 a scene failed to load,\n"
           "4 the trace could not be written (a full disk).\n"
           "The same arguments with the same --seed give byte-identical traces.\n";
}

}  // namespace crown::app

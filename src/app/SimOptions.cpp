#include "app/SimOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace crown::app {

namespace {

constexpr double kDefaultSeconds = 10.0;
// --until-rest gives up after this much game time (the whole game takes a few minutes).
constexpr double kRestCapSeconds = 3600.0;
// The shortest frame --dt takes: a float that small still adds up to game time.
constexpr double kMinDt = 1e-6;
// The most frames --seconds may ask for (at 1/60 s, five centuries): a count
// that fits in a frame counter with room to spare.
constexpr double kMaxFrames = 1e12;

// Whole-string numbers only: "12abc" and "" are not numbers.
template <class Int>
std::optional<Int> parseInt(std::string_view text) {
    Int value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string s(text);
    char* end = nullptr;
    double value = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

struct Option {
    const char* name;
    const char* value;  // shown in the help; null for a flag
    const char* help;
    // Applies the value; returns an error message, or empty.
    std::function<std::string(SimOptions&, std::string_view)> apply;
    // A flag that may carry a value after '=' only (--name[=value]).
    bool optionalValue = false;
};

std::string parseSamples(SimOptions& o, std::string_view list) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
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

const std::vector<Option>& options() {
    static const std::vector<Option> table{
        {"--level", "N", "load build index N first (default 0, the start scene)",
         [](SimOptions& o, std::string_view v) -> std::string {
             auto n = parseInt<int>(v);
             if (!n || *n < 0) return "expected a build index of 0 or more";
             o.level = *n;
             return {};
         }},
        {"--scene", "FILE", "play FILE as build index 1 (the rest of the build list stays)",
         [](SimOptions& o, std::string_view v) -> std::string {
             o.scene = std::filesystem::path(v);
             return {};
         }},
        {"--seconds", "S", "run S seconds of game time (default 10)",
         [](SimOptions& o, std::string_view v) -> std::string {
             auto s = parseNumber(v);
             if (!s || *s < 0.0) return "expected a number of seconds of 0 or more";
             o.seconds = *s;
             return {};
         }},
        {"--frames", "N", "run N frames",
         [](SimOptions& o, std::string_view v) -> std::string {
             auto n = parseInt<long long>(v);
             if (!n || *n < 0) return "expected a number of frames of 0 or more";
             o.frames = *n;
             return {};
         }},
        {"--dt", "SECONDS", "fixed frame time (default 1/60; at most 1/3)",
         [](SimOptions& o, std::string_view v) -> std::string {
             auto s = parseNumber(v);
             if (!s || *s < kMinDt || *s > 1.0 / 3.0 + 1e-9)
                 return "expected a frame time from 0.000001 to 1/3 of a second";
             o.dt = static_cast<float>(*s);
             return {};
         }},
        {"--seed", "N", "seed the shared random generator (default: from entropy)",
         [](SimOptions& o, std::string_view v) -> std::string {
             auto n = parseInt<std::uint64_t>(v);
             if (!n) return "expected a whole number of 0 or more";
             o.seed = *n;
             return {};
         }},
        {"--prefs", "FILE", "read and write preferences in FILE (default: the user's file)",
         [](SimOptions& o, std::string_view v) -> std::string {
             o.prefs = std::filesystem::path(v);
             return {};
         }},
        {"--fresh", nullptr, "start from empty preferences in a temporary directory",
         [](SimOptions& o, std::string_view) -> std::string {
             o.fresh = true;
             return {};
         }},
        {"--input", "FILE", "play the scripted input timeline in FILE (JSON)",
         [](SimOptions& o, std::string_view v) -> std::string {
             o.input = std::filesystem::path(v);
             return {};
         }},
        {"--click", "PATH@SECONDS", "press the button at PATH at SECONDS (repeatable)",
         [](SimOptions& o, std::string_view v) -> std::string {
             const size_t at = v.rfind('@');
             auto s = at == std::string_view::npos ? std::nullopt : parseNumber(v.substr(at + 1));
             if (at == 0 || !s || *s < 0.0) return "expected PATH@SECONDS";
             o.clicks.push_back({std::string(v.substr(0, at)), *s});
             return {};
         }},
        {"--trace", "FILE|-", "write the JSON Lines trace to FILE, or - for standard output",
         [](SimOptions& o, std::string_view v) -> std::string {
             o.trace = std::string(v);
             return {};
         }},
        {"--sample", "PATH:Component.field,...", "record these values in the trace (repeatable)",
         parseSamples},
        {"--sample-every", "N", "sample every N frames (default 1)",
         [](SimOptions& o, std::string_view v) -> std::string {
             auto n = parseInt<long long>(v);
             if (!n || *n < 1) return "expected a number of frames of 1 or more";
             o.sampleEvery = *n;
             return {};
         }},
        {"--autopilot", "weak", "the bot plays the player's runner (weak: badly, so it can lose)",
         [](SimOptions& o, std::string_view v) -> std::string {
             if (v.empty()) {
                 o.autopilot = SimOptions::Autopilot::Strong;
             } else if (v == "weak") {
                 o.autopilot = SimOptions::Autopilot::Weak;
             } else {
                 return "expected nothing or \"weak\"";
             }
             return {};
         },
         true},
        {"--auto-continue", nullptr, "press the shown end panel's button 0.5 s after it shows",
         [](SimOptions& o, std::string_view) -> std::string {
             o.autoContinue = true;
             return {};
         }},
        {"--until-rest", nullptr,
         "stop once the rate-us panel shows (or after an hour of game time)",
         [](SimOptions& o, std::string_view) -> std::string {
             o.untilRest = true;
             return {};
         }},
        {"--ads-fill", "P", "chance from 0 to 1 that an ad load is filled (default 1)",
         [](SimOptions& o, std::string_view v) -> std::string {
             auto p = parseNumber(v);
             if (!p || *p < 0.0 || *p > 1.0) return "expected a number from 0 to 1";
             o.adsFill = *p;
             return {};
         }},
        {"--ads-latency", "S", "seconds an ad takes to load (default 0.5)",
         [](SimOptions& o, std::string_view v) -> std::string {
             auto s = parseNumber(v);
             if (!s || *s < 0.0) return "expected a number of seconds of 0 or more";
             o.adsLatency = *s;
             return {};
         }},
        {"--ads-offline", nullptr, "every ad load fails with \"Network error\"",
         [](SimOptions& o, std::string_view) -> std::string {
             o.adsOffline = true;
             return {};
         }},
        {"--assets", "DIR", "read the game's assets from DIR",
         [](SimOptions& o, std::string_view v) -> std::string {
             o.assets = std::filesystem::path(v);
             return {};
         }},
        {"--help", nullptr, "show this help",
         [](SimOptions& o, std::string_view) -> std::string {
             o.help = true;
             return {};
         }},
    };
    return table;
}

}  // namespace

long long SimOptions::frameCount() const {
    if (frames) return *frames;
    return std::llround(seconds.value_or(untilRest ? kRestCapSeconds : kDefaultSeconds) / dt);
}

std::variant<SimOptions, std::string> parseSimOptions(int argc, char** argv) {
    SimOptions result;
    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h") arg = "--help";
        const size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const Option* option = nullptr;
        for (const Option& o : options())
            if (name == o.name) option = &o;
        if (!option) return "unknown option \"" + std::string(arg) + "\"";
        std::string_view value;
        if (option->value && !option->optionalValue) {
            if (equals != std::string_view::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return std::string(name) + " needs a value (" + option->value + ")";
            }
        } else if (equals != std::string_view::npos) {
            if (!option->optionalValue) return std::string(name) + " takes no value";
            value = arg.substr(equals + 1);
        }
        if (auto problem = option->apply(result, value); !problem.empty())
            return std::string(name) + " " + std::string(value) + ": " + problem;
        given.emplace_back(name);
    }
    auto has = [&](std::string_view n) {
        return std::find(given.begin(), given.end(), n) != given.end();
    };
    for (auto [a, b] : {std::pair{"--level", "--scene"}, std::pair{"--seconds", "--frames"},
                        std::pair{"--prefs", "--fresh"}})
        if (has(a) && has(b)) return std::string(a) + " and " + b + " cannot be used together";
    if (result.seconds && *result.seconds / result.dt > kMaxFrames)
        return "--seconds: that is more than 10^12 frames at this --dt";
    return result;
}

std::string simHelp() {
    std::string text =
        "usage: crownrun sim [options]\n"
        "\n"
        "Runs the game headless at a fixed frame time and reports what it did: a short\n"
        "summary, or with --trace a JSON Lines trace of every event (docs/sim.md).\n"
        "\n"
        "options:\n";
    for (const Option& o : options()) {
        std::string left = std::string("  ") + o.name;
        if (o.value)
            left +=
                (o.optionalValue ? "[=" + std::string(o.value) + "]" : " " + std::string(o.value));
        if (left.size() < 32)
            left.resize(32, ' ');
        else
            left += "\n" + std::string(32, ' ');
        text += left + o.help + "\n";
    }
    text +=
        "\n"
        "exit codes: 0 the run ended as asked, 2 bad arguments, 3 a scene failed to load.\n"
        "The same arguments with the same --seed give byte-identical traces.\n";
    return text;
}

}  // namespace crown::app

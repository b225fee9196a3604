#pragma once
// The options of `crownrun sim`, and their parser. Each option is one row of a
// table in SimOptions.cpp (name, value, help, how it applies), from which the
// parser and --help are both made; a new option is a new row.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace crown::app {

// PATH:Component.field, read every --sample-every frames.
struct SampleRequest {
    std::string text;  // as given, the key of the value in the trace
    std::string path;
    std::string component;
    std::string field;
};

// PATH@SECONDS: press the button at PATH once game time reaches SECONDS.
struct ClickRequest {
    std::string path;
    double at = 0.0;
};

struct SimOptions {
    std::filesystem::path assets = CROWN_ASSET_DIR;
    int level = 0;
    std::optional<std::filesystem::path> scene;  // played as build index 1
    std::optional<double> seconds;
    std::optional<long long> frames;
    float dt = 1.0f / 60.0f;
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> prefs;
    bool fresh = false;
    std::optional<std::filesystem::path> input;
    std::vector<ClickRequest> clicks;
    std::optional<std::string> trace;  // a file, or "-" for standard output
    std::vector<SampleRequest> samples;
    long long sampleEvery = 1;
    // Playing the game: the bot plays the player's runner; end panels are
    // pressed 0.5 s after they show; the run stops once the rate-us panel shows.
    enum class Autopilot { Off, Strong, Weak } autopilot = Autopilot::Off;
    bool autoContinue = false;
    bool untilRest = false;
    std::optional<double> adsFill;
    std::optional<double> adsLatency;
    bool adsOffline = false;
    bool help = false;

    // The number of frames to run: --frames, else --seconds (default 10, or
    // the game-time cap of --until-rest) over dt.
    long long frameCount() const;
};

// The options from argv (argv[0] is "sim"), or a message naming the bad argument.
std::variant<SimOptions, std::string> parseSimOptions(int argc, char** argv);
// The text of `crownrun sim --help`.
std::string simHelp();

}  // namespace crown::app

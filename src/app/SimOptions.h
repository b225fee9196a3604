#pragma once
// The options of `crownrun sim`, and their parser: those it shares with `play`
// (GameOptions), then its own, each one row of the table in SimOptions.cpp.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/GameOptions.h"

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

struct SimOptions : GameOptions {
    std::filesystem::path assets = CROWN_ASSET_DIR;
    std::optional<std::filesystem::path> scene;  // played as build index 1
    std::optional<double> seconds;
    std::optional<long long> frames;
    float dt = 1.0f / 60.0f;
    std::optional<std::filesystem::path> prefs;
    std::optional<std::filesystem::path> input;
    std::vector<ClickRequest> clicks;
    std::optional<std::string> trace;  // a file, or "-" for standard output
    std::vector<SampleRequest> samples;
    long long sampleEvery = 1;
    // Playing the game on: end panels are pressed 0.5 s after they show; the
    // run stops once the rate-us panel shows.
    bool autoContinue = false;
    bool untilRest = false;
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

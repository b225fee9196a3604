#pragma once
// The options that `sim` and `play` share, with one reading of each: where
// the game starts, its stored progress, its randomness and test ads, and the
// bot; and the one range of a fixed frame time, which each names its own way.
#include <cstdint>
#include <optional>

#include "app/OptionParser.h"
#include "engine/core/Time.h"
#include "game/autopilot/Autopilot.h"

namespace crown::app {

// The most frames a run may ask for (at 1/60 s, five centuries): a count that
// fits in a frame counter with room to spare.
inline constexpr double kMaxFrames = 1e12;
// The longest run there can be: a click or an ad's latency past it never comes.
inline constexpr double kLongestRun = kMaxFrames * double(engine::Time::kMaxFrameStep);

struct GameOptions {
    int level = 0;       // the build index loaded first; 0, the start scene, routes to the progress
    bool fresh = false;  // empty stored progress in a temporary directory
    std::optional<std::uint64_t> seed;                // from entropy when absent
    std::optional<double> adsFill;                    // 0 to 1
    std::optional<double> adsLatency;                 // seconds from a load to its notification
    std::optional<game::Autopilot::Skill> autopilot;  // absent: the player plays
};

// The rows of GameOptions, for a command's table.
void addGameOptions(OptionParser& parser, GameOptions& options);
// NAME SECONDS: a fixed frame time, at most the longest frame the runtime steps.
void addFrameTime(OptionParser& parser, const char* name, const char* help, float& frameTime);

}  // namespace crown::app

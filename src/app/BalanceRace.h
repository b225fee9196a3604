#pragma once
// One race of `crownrun balance`: a level played from its countdown by one
// kind of player on one seed, headless at a fixed frame time, and how it
// ended for the player.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"
#include "game/autopilot/Autopilot.h"

namespace crown::app {

struct RacePlayer {
    // An autopilot skill, or none: a finger put down at the start and dragged
    // straight on for the whole race.
    std::optional<game::Autopilot::Skill> skill;
    std::string_view name() const;
};

struct RaceSetup {
    std::filesystem::path assetDir;
    int level = 1;
    RacePlayer player;
    std::uint64_t seed = 0;
    float dt = 1.0f / 60.0f;
};

struct RaceResult {
    enum class Outcome {
        Won,
        Fell,        // into a losing zone
        Beaten,      // a computer runner finished first
        Unfinished,  // nobody finished in the time allowed
    } outcome = Outcome::Unfinished;
    // Seconds from the player's crossing of the finish to the first computer
    // runner's (negative: behind it); none where either never crossed.
    std::optional<double> margin;
    // Where the player last stood on the course before a fall.
    std::optional<engine::Vec3> fellFrom;
};

RaceResult playRace(const RaceSetup& setup);

}  // namespace crown::app

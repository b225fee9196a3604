#pragma once
// How a person's finger follows what they want: it acts on what they saw a
// reaction time ago, glides to a new place over a fraction of a second, aims
// with some error that changes now and then, and sometimes comes off the
// screen for a moment. The autopilot's human-like skills feed it the
// direction their route asks for and drag where it says.
#include <cstdint>
#include <deque>
#include <string_view>
#include <utility>

#include "engine/core/Math.h"
#include "engine/services/Random.h"

namespace crown::game {

// One kind of player; every figure of the human-like skills is in kHands.
struct HandFigures {
    std::string_view name;
    float reaction;        // s between seeing the runner's way and acting on it
    float fingerTravel;    // s for the finger to cover most of a new drag
    float aimNoise;        // degrees: the largest aiming error
    float aimHold;         // s an aiming error lasts before the next is drawn
    float liftsPerMinute;  // how often the finger comes off the screen
    float liftSeconds;     // how long it stays off
    bool takesSpeedZones;  // routes through speed zones and round push pads
};

inline constexpr HandFigures kHands[] = {
    // name       reaction travel noise hold  lifts/min  off   route
    {"careful", 0.20f, 0.15f, 5.0f, 0.6f, 0.0f, 0.0f, true},
    {"casual", 0.25f, 0.15f, 12.0f, 0.5f, 6.0f, 0.5f, true},
    {"twitchy", 0.30f, 0.12f, 22.0f, 0.3f, 10.0f, 0.5f, false},
};

class HumanHand {
public:
    HumanHand(const HandFigures& figures, std::uint64_t seed);
    const HandFigures& figures() const { return figures_; }

    // `wanted` is the unit drag the route asks for at `time` (zero: none);
    // the result is where the finger is, as a drag of length up to 1, and
    // zero while it is off the screen.
    engine::Vec2 follow(engine::Vec2 wanted, double time);

private:
    const HandFigures& figures_;
    engine::Random random_;
    std::deque<std::pair<double, engine::Vec2>> seen_;  // what it saw, oldest first
    engine::Vec2 finger_{0.0f};
    double lastTime_ = 0.0;
    double aimUntil_ = -1.0;
    float aimError_ = 0.0f;  // radians
    double liftedUntil_ = -1.0;
};

}  // namespace crown::game

#pragma once
// `sim --auto-continue`: presses the button of whichever end panel is shown,
// a set time after it shows, so one run plays from the stored progress through
// the whole game. The rate-us button marks the game's end ("rest").
#include <cstdint>
#include <map>

namespace crown::engine {
class Runtime;
}

namespace crown::app {

class AutoContinue {
public:
    explicit AutoContinue(engine::Runtime& runtime, double delaySeconds = 0.5)
        : runtime_(runtime), delay_(delaySeconds) {}

    // Looks at the shown buttons after a frame and presses those that are due.
    // The rate-us button is pressed only when `pressRateUs` is set.
    void afterFrame(bool pressRateUs);
    // Whether the rate-us button is on screen.
    bool resting() const { return resting_; }

private:
    engine::Runtime& runtime_;
    double delay_;
    std::map<std::uint64_t, double> shownSince_;  // button object id -> game time it showed
    bool resting_ = false;
};

}  // namespace crown::app

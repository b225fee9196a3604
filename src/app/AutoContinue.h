#pragma once
// `sim --auto-continue`: presses the button of whichever end panel is shown,
// a set time after it shows, so one run plays from the stored progress through
// the whole game. The rate-us button marks the game's end ("rest").
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"

namespace crown::engine {
class Button;
}

namespace crown::app {

class AutoContinue : public engine::Runtime::Observer {
public:
    explicit AutoContinue(engine::Runtime& runtime, double delaySeconds = 0.5);
    ~AutoContinue() override;
    AutoContinue(const AutoContinue&) = delete;
    AutoContinue& operator=(const AutoContinue&) = delete;

    // Looks at the shown buttons after a frame and presses those that are due.
    // The rate-us button is pressed only when `pressRateUs` is set.
    void afterFrame(bool pressRateUs);
    // Whether the rate-us button is on screen.
    bool resting() const { return resting_; }

    // The scene's buttons are gathered once per load rather than every frame.
    void sceneLoaded(int buildIndex, const std::string& name) override;

private:
    engine::Runtime& runtime_;
    std::vector<engine::Ref<engine::Button>> buttons_;
    double delay_;
    // One showing of a button: from when it is on screen until it goes away.
    struct Showing {
        double since;          // game time it showed
        bool pressed = false;  // each showing is pressed once
    };
    std::map<std::uint64_t, Showing> shown_;  // by button object id
    bool resting_ = false;
};

}  // namespace crown::app

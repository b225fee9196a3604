/*
 * Presses on-screen buttons once they have been active for the set delay of game time. The object
 * observes the runtime for its whole life, so each scene load refills the button list that
 * afterFrame then walks. Start times and pressed marks carry over between frames by object id, and
 * a button missing from one frame loses its entry.
 */
#include "app/AutoContinue.h"

#include <algorithm>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace crown::app {

namespace {
bool opensStorePage(const engine::Button& button) {
    return std::any_of(
        button.onClick.begin(), button.onClick.end(),
        [](const engine::OperationBinding& b) { return b.operation == "rateUsClicked"; });
}
}  // namespace

AutoContinue::AutoContinue(engine::Runtime& runtime, double delaySeconds)
    : runtime_(runtime), delay_(delaySeconds) {
    runtime_.addObserver(this);
}

AutoContinue::~AutoContinue() {
    runtime_.removeObserver(this);
}

void AutoContinue::sceneLoaded(int, const std::string&) {
    buttons_.clear();
    for (engine::Button* button : runtime_.componentsOf<engine::Button>())
        buttons_.push_back(button->object().ref(button));
}

void AutoContinue::afterFrame(bool pressRateUs) {
    const double now = runtime_.time().time();
    std::map<std::uint64_t, Showing> shown;
    std::vector<engine::Button*> due;
    resting_ = false;
    for (auto& ref : buttons_) {
        engine::Button* button = ref.get();
        if (!button || !button->object().activeInHierarchy()) continue;
        const std::uint64_t id = button->object().id();
        auto it = shown_.find(id);
        Showing& showing = shown[id] = it == shown_.end() ? Showing{now} : it->second;
        const bool rateUs = opensStorePage(*button);
        resting_ = resting_ || rateUs;
        // Frame times add up with rounding, so the small slack keeps a delay of 0.5 from slipping
        // one frame late.
        if (!showing.pressed && now - showing.since + 1e-6 >= delay_ && (!rateUs || pressRateUs)) {
            showing.pressed = true;
            due.push_back(button);
        }
    }
    // A button that went away starts a new showing when it comes back.
    shown_ = std::move(shown);
    // Pressed only after the walk: a press that loads a scene would refill buttons_ under the
    // loop.
    for (engine::Button* button : due) button->press();
}

}  // namespace crown::app

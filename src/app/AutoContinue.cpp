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

void AutoContinue::afterFrame(bool pressRateUs) {
    const double now = runtime_.time().time();
    std::map<std::uint64_t, double> shown;
    std::vector<engine::Button*> due;
    resting_ = false;
    for (engine::SceneObject* o : runtime_.objects()) {
        auto* button = o->get<engine::Button>();
        if (!button || !o->activeInHierarchy()) continue;
        auto it = shownSince_.find(o->id());
        const double since = it == shownSince_.end() ? now : it->second;
        shown[o->id()] = since;
        const bool rateUs = opensStorePage(*button);
        resting_ = resting_ || rateUs;
        if (now - since + 1e-6 >= delay_ && (!rateUs || pressRateUs)) due.push_back(button);
    }
    shownSince_ = std::move(shown);
    for (engine::Button* button : due) {
        shownSince_.erase(button->object().id());
        button->press();
    }
}

}  // namespace crown::app

/*
 * Shows or hides the steering lesson by polling the touch and the two end panels every frame.
 * start() decides whether it appears, update() hides it on a drag, a loss or a win, and the win is
 * also saved. stored_ mirrors the saved key, so the store is read once per load and written at
 * most once.
 */
#include "game/screens/FirstTimeHint.h"

#include "engine/core/SceneObject.h"
#include "engine/schema/Registry.h"
#include "engine/ui/FingerHint.h"
#include "engine/ui/TextElement.h"
#include "game/common/Platform.h"
#include "game/screens/CanvasController.h"

namespace crown::game {

void FirstTimeHint::start() {
    Platform platform(*this);
    stored_ = platform.getInt(kSteerHintDoneKey, 0) != 0;
    if (platform.activeBuildIndex() == level && !stored_) show(true);
}

void FirstTimeHint::update() {
    if (showing_ && (dragged() || (lostPanel && lostPanel->activeInHierarchy()))) show(false);
    // The level check keeps a win on another level from marking the lesson as learnt.
    if (!stored_ && wonPanel && wonPanel->activeInHierarchy() &&
        Platform(*this).activeBuildIndex() == level) {
        // Written once, like the progress beside it, through the same store.
        stored_ = true;
        show(false);
        Platform(*this).setInt(kSteerHintDoneKey, 1);
    }
}

void FirstTimeHint::show(bool on) {
    showing_ = on;
    if (text) text->setText(on ? kText : "");
    if (finger) finger->visible = on;
}

// A drag is what steers: the finger at index 0 moved further from where it
// went down than the steering's dead zone.
bool FirstTimeHint::dragged() {
    Platform platform(*this);
    if (platform.touchCount() == 0) return false;
    const engine::Touch touch = platform.touch(0);
    // Later phases measure from this point, so it is noted only as the finger lands; a drag of
    // exactly the dead zone does not count.
    if (touch.phase == engine::TouchPhase::Began) touchStart_ = touch.position;
    return touch.phase == engine::TouchPhase::Moved &&
           glm::length(touch.position - touchStart_) > CanvasController::kDeadZone;
}

void describe(engine::Schema<FirstTimeHint>& s) {
    s.setting("text", &FirstTimeHint::text);
    s.setting("finger", &FirstTimeHint::finger);
    s.setting("wonPanel", &FirstTimeHint::wonPanel);
    s.setting("lostPanel", &FirstTimeHint::lostPanel);
    s.setting("level", &FirstTimeHint::level);
    s.state("showing", &FirstTimeHint::showing_);
}

CROWN_COMPONENT(FirstTimeHint);

}  // namespace crown::game

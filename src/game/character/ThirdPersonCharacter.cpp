/*
 * Turns trigger contacts on a runner into speed changes, cues and delayed panels. A finish or
 * losing zone starts one of two routines, and both end in showPanel, where a panel is activated
 * with its cue or a missing one is reported. The tag of the runner's own object, not isPlayer,
 * decides which routine runs.
 */
#include "game/character/ThirdPersonCharacter.h"

#include <string>

#include "engine/physics/Collider.h"
#include "engine/schema/Schema.h"
#include "game/common/BuildIndex.h"
#include "game/common/Cues.h"
#include "game/common/Platform.h"
#include "game/common/Tags.h"

namespace crown::game {

using namespace crown::engine;

namespace {
// Entering multiplies by this and leaving divides by it, so overlapping zones stack: 1 becomes
// 1.8, then 3.24, and goes back the same way.
constexpr float kSpeedZoneFactor = 1.8f;
}  // namespace

void describe(Schema<ThirdPersonCharacter>& s) {
    ThirdPersonCharacter::describeMotor(s);
    s.setting("panelRateUs", &ThirdPersonCharacter::panelRateUs);
    s.setting("panelcontinue", &ThirdPersonCharacter::panelcontinue);
    s.setting("panelRestart", &ThirdPersonCharacter::panelRestart);
    s.setting("isPlayer", &ThirdPersonCharacter::isPlayer);
}

CROWN_COMPONENT(ThirdPersonCharacter);

void ThirdPersonCharacter::onTriggerEnter(Collider& other) {
    SceneObject& zone = other.object();
    const SceneObject& self = object();
    if (zone.compareTag(tags::kLost)) {
        // A computer runner passes a losing zone without effect here.
        if (self.compareTag(tags::kPlayer)) startRoutine(loadthisAfter());
    } else if (zone.compareTag(tags::kWon)) {
        Platform(*this).cue(cues::kFinish, object());
        // A computer runner's win is the player's loss, hence the restart routine.
        if (self.compareTag(tags::kRunner))
            startRoutine(loadthisAfter());
        else if (self.compareTag(tags::kPlayer))
            startRoutine(loadAfter());
        // Whoever arrives first, the finish goes away so no later arrival counts.
        zone.setActive(false);
    } else if (zone.compareTag(tags::kSpeedObstacle)) {
        setMoveSpeedMultiplier(moveSpeedMultiplier() * kSpeedZoneFactor);
        Platform(*this).cue(cues::kSpeedUp, object());
    }
}

void ThirdPersonCharacter::onTriggerExit(Collider& other) {
    if (other.object().compareTag(tags::kSpeedObstacle))
        setMoveSpeedMultiplier(moveSpeedMultiplier() / kSpeedZoneFactor);
}

Routine ThirdPersonCharacter::loadthisAfter() {
    co_await waitSeconds(kLossPanelDelay);
    showPanel(panelRestart, Restart, "panelRestart");
}

Routine ThirdPersonCharacter::loadAfter() {
    co_await waitSeconds(kWinPanelDelay);
    Platform platform(*this);
    int level = platform.activeBuildIndex();
    // Winning level 4 stores 4; winning level 11 stores nothing.
    if (level == kLastLevelIndex) {
        showPanel(panelRateUs, RateUs, "panelRateUs");
    } else {
        showPanel(panelcontinue, Continue, "panelcontinue");
        // Replaces whatever was stored, also a higher level.
        platform.setInt(kLevelReachedKey, level);
    }
}

void ThirdPersonCharacter::showPanel(const Ref<SceneObject>& panel, Panel which, const char* name) {
    if (SceneObject* target = panel.get()) {
        // Has to be read before the panel is activated. If a computer runner finishes and the
        // player is lost 0.5 s later, the second routine finds the panel open and raises no second
        // cue.
        if (!target->activeSelf())
            Platform(*this).cue(which == Restart ? cues::kLose : cues::kWin, object());
        target->setActive(true);
        return;
    }
    // One bit per panel: after Restart (4) and RateUs (1) the mask is 5, and Continue (2) can
    // still warn.
    if (warnedMissing_ & which) return;
    warnedMissing_ |= which;
    Platform(*this).warning("ThirdPersonCharacter on \"" + object().path() + "\" has no " + name +
                                " set; the panel cannot be shown.",
                            &object());
}

}  // namespace crown::game

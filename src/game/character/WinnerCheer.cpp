/*
 * Listens on the cue channel from awake on and answers the finish cue that ThirdPersonCharacter
 * raises.
 */
#include "game/character/WinnerCheer.h"

#include "engine/animation/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/schema/Registry.h"
#include "game/common/Cues.h"
#include "game/common/Platform.h"

namespace crown::game {

void WinnerCheer::awake() {
    cues_ = Platform(*this).runtime().cues().subscribe([this](const engine::Cue& cue) {
        // The channel also carries other kinds and other runners' finishes, so both must match.
        if (cue.kind != cues::kFinish || cue.object != &object()) return;
        if (auto* animator = get<engine::Animator>()) animator->setLayerWeight(layer, 1.0f);
        // Set even without an animator, so cheering() still tells who won.
        cheering_ = true;
    });
}

void describe(engine::Schema<WinnerCheer>& s) {
    s.setting("layer", &WinnerCheer::layer).atLeast(1);
    s.state("cheering", &WinnerCheer::cheering_);
}

CROWN_COMPONENT(WinnerCheer);

}  // namespace crown::game

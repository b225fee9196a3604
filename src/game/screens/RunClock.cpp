/*
 * Keeps one clock alive across scene loads through the static instance.
 */
#include "game/screens/RunClock.h"

#include "engine/core/SceneObject.h"
#include "engine/schema/Registry.h"
#include "game/common/Platform.h"

namespace crown::game {

engine::Ref<RunClock> RunClock::instance;

void RunClock::awake() {
    Platform platform(*this);
    if (instance) {
        // This destroys the copy's whole object, so no member may be touched afterwards, hence the
        // immediate return.
        platform.destroyImmediate(object());
        return;
    }
    platform.keepAcrossLoads(object());
    instance = object().ref(this);
}

void describe(engine::Schema<RunClock>& s) {
    s.state("total", [](const RunClock& c) { return float(c.total()); });
}

CROWN_COMPONENT(RunClock);

}  // namespace crown::game

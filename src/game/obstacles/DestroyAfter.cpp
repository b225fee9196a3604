#include "game/obstacles/DestroyAfter.h"

#include <string>

#include "engine/schema/Registry.h"
#include "game/common/Platform.h"

namespace crown::game {

using namespace crown::engine;

void DestroyAfter::start() {
    // A scene's lifetime is checked where it is written; this refuses one set
    // by code (NaN too), keeping the object rather than removing it at once.
    if (!(lifetime > 0.0f)) {
        warn(" needs a lifetime above 0 seconds (has " + std::to_string(lifetime) +
             "); the object is kept");
        return;
    }
    startRoutine(removeLater(lifetime));
}

Routine DestroyAfter::removeLater(float seconds) {
    co_await waitSeconds(seconds);
    Platform(*this).destroy(object());
}

void describe(Schema<DestroyAfter>& s) {
    s.setting("lifetime", &DestroyAfter::lifetime).above(0);
}

CROWN_COMPONENT(DestroyAfter);

}  // namespace crown::game

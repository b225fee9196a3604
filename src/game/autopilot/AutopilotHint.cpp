/*
 * Registers the hint as a component and describes its fields as settings.
 */
#include "game/autopilot/AutopilotHint.h"

#include "engine/schema/Schema.h"

namespace crown::game {

void describe(engine::Schema<AutopilotHint>& s) {
    s.setting("kind", &AutopilotHint::kind);
    // A negative reach has no meaning; zero leaves just the point.
    s.setting("radius", &AutopilotHint::radius).atLeast(0);
    s.setting("detour", &AutopilotHint::detour);
}

CROWN_COMPONENT(AutopilotHint);

}  // namespace crown::game

/*
 * Registers the checkpoint component and exposes its spread as the setting "accuracy".
 */
#include "game/race/checkPointScript.h"

#include "engine/schema/Registry.h"

namespace crown::game {

void describe(engine::Schema<checkPointScript>& s) {
    s.setting("accuracy", &checkPointScript::accuracy);
}

CROWN_COMPONENT(checkPointScript);

}  // namespace crown::game

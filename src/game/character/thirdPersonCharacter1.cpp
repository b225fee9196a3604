/*
 * Registers the component with the shared motor's settings and one panel reference of its own.
 */
#include "game/character/thirdPersonCharacter1.h"

#include "engine/schema/Schema.h"

namespace crown::game {

void describe(engine::Schema<thirdPersonCharacter1>& s) {
    thirdPersonCharacter1::describeMotor(s);
    s.setting("panelRateUs", &thirdPersonCharacter1::panelRateUs);
}

CROWN_COMPONENT(thirdPersonCharacter1);

}  // namespace crown::game

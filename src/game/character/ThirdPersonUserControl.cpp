#include "game/character/ThirdPersonUserControl.h"

#include "engine/schema/Schema.h"
#include "game/common/Platform.h"

namespace crown::game {

void describe(engine::Schema<ThirdPersonUserControl>& s) {
    s.setting<engine::Vec2>("inputed", &ThirdPersonUserControl::inputed);
    s.setting("isPlayer", &ThirdPersonUserControl::isPlayer);
    s.setting("startDelay", &ThirdPersonUserControl::startDelay);
    s.state("timer", &ThirdPersonUserControl::timer);
    s.state("m_Move", [](const ThirdPersonUserControl& c) { return c.lastMove(); });
    s.state("m_Jump", [](const ThirdPersonUserControl& c) { return c.jumpPending(); });
}

CROWN_COMPONENT(ThirdPersonUserControl);

void ThirdPersonUserControl::fixedUpdate() {
    timer += Platform(*this).fixedDeltaTime();
    // Until the countdown is over the motor is left alone entirely; a jump
    // pressed meanwhile stays pending for the first step that drives.
    if (timer < startDelay) return;
    drive(inputed.x, inputed.y);
}

CharacterMotor* ThirdPersonUserControl::findMotor() const {
    return get<ThirdPersonCharacter>();
}

}  // namespace crown::game

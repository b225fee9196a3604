/*
 * Passes two input axes to the inherited drive call on every physics step and names the runner on
 * the same object as the motor.
 */
#include "game/character/runnerController.h"

#include "engine/schema/Schema.h"
#include "game/common/Platform.h"

namespace crown::game {

void describe(engine::Schema<runnerController>& s) {
    s.setting<engine::Vec2>("inputed", &runnerController::inputed);
    s.state("m_Move", [](const runnerController& c) { return c.lastMove(); });
    s.state("m_Jump", [](const runnerController& c) { return c.jumpPending(); });
}

CROWN_COMPONENT(runnerController);

void runnerController::fixedUpdate() {
    // Without an input system both axes read 0, and drive still runs.
    Platform platform(*this);
    drive(platform.axis("Horizontal"), platform.axis("Vertical"));
}

CharacterMotor* runnerController::findMotor() const {
    return get<runner>();
}

}  // namespace crown::game

#include "game/race/CrownMover.h"

#include "engine/schema/Registry.h"
#include "game/common/Platform.h"

namespace crown::game {

void CrownMover::update() {
    // Scaled by the frame's duration, so the spin per second does not depend on the frame rate.
    transform().rotate(engine::Vec3(0.0f, 1.0f, 0.0f), rotationRate * Platform(*this).deltaTime());
}

void describe(engine::Schema<CrownMover>& s) {
    s.setting("rotationRate", &CrownMover::rotationRate);
}

CROWN_COMPONENT(CrownMover);

}  // namespace crown::game

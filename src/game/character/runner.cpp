/*
 * Makes the component and its settings known to the engine: the shared motor's, then its own two.
 */
#include "game/character/runner.h"

#include "engine/schema/Schema.h"

namespace crown::game {

void describe(engine::Schema<runner>& s) {
    runner::describeMotor(s);
    s.setting("panelRateUs", &runner::panelRateUs);
    s.setting("inputed", &runner::inputed);
}

CROWN_COMPONENT(runner);

}  // namespace crown::game

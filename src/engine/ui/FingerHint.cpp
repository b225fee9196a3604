/*
 * Opens the finger's box, period and visibility to scene data, with the period bounded above zero.
 */
#include "engine/ui/FingerHint.h"

#include "engine/schema/Schema.h"

namespace crown::engine {

void describe(Schema<FingerHint>& s) {
    s.setting("layout", &FingerHint::layout);
    s.setting("period", &FingerHint::period).above(0);
    s.setting("visible", &FingerHint::visible);
}

CROWN_COMPONENT(FingerHint);

}  // namespace crown::engine

/*
 * Registers the bar's scene settings; `dots` is not among them, since the race's owner fills it in
 * while running.
 */
#include "engine/ui/ProgressBar.h"

#include "engine/schema/Schema.h"

namespace crown::engine {

void describe(Schema<ProgressBar>& s) {
    s.setting("layout", &ProgressBar::layout);
    s.setting("fontSize", &ProgressBar::fontSize).above(0);
    s.setting("title", &ProgressBar::title);
    s.setting("badge", &ProgressBar::badge);
}

CROWN_COMPONENT(ProgressBar);

}  // namespace crown::engine

/*
 * Limits `look` to the known names when a scene sets it, and searches for the visual to watch. If
 * several active visuals are marked as focus, the first in the runtime's order wins.
 */
#include "engine/view/Visual.h"

#include "engine/core/Runtime.h"
#include "engine/schema/Schema.h"

namespace crown::engine {

void describe(Schema<Visual>& s) {
    s.setting("look", &Visual::look).oneOf(kLookNames);
    s.setting("colour", &Visual::colour);
    s.setting("thickness", &Visual::thickness);
    s.setting("focus", &Visual::focus);
}

CROWN_COMPONENT(Visual);

const Visual* Visual::focusOf(const Runtime& runtime) {
    for (const SceneObject* o : runtime.objectsWith<Visual>())
        if (o->activeInHierarchy())
            if (const auto* visual = o->get<Visual>(); visual && visual->focus) return visual;
    return nullptr;
}

}  // namespace crown::engine

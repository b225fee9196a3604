#include "engine/ui/Button.h"

#include "engine/core/Runtime.h"
#include "engine/schema/Schema.h"
#include "engine/services/Log.h"

namespace crown::engine {

bool Button::press() {
    if (!object().activeInHierarchy()) return false;
    runtime().reportButtonPressed(object());
    // A bound operation may deactivate or destroy this button (a panel closing
    // itself); the list is copied so the rest still runs as wired.
    const auto bindings = onClick;
    for (const auto& binding : bindings) binding.invoke(runtime().log());
    return true;
}

void describe(Schema<Button>& s) {
    s.setting("label", &Button::label);
    s.setting("layout", &Button::layout);
    s.setting("fontSize", &Button::fontSize);
    s.setting("colour", &Button::colour);
    s.setting("onClick", &Button::onClick);
    s.operation("press", [](Button& b) { b.press(); });
}

CROWN_COMPONENT(Button);

}  // namespace crown::engine

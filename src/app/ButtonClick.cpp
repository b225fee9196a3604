/*
 * Turns a path into a press: looks up the object, then its Button, then presses it, and stops with
 * the reason at the first step that fails.
 */
#include "app/ButtonClick.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace crown::app {

std::string clickButton(engine::Runtime& runtime, const std::string& path) {
    engine::SceneObject* object = runtime.find(path);
    if (!object) return "no object at path \"" + path + "\"";
    auto* button = object->get<engine::Button>();
    if (!button) return "\"" + path + "\" has no Button";
    if (!button->press()) return "the button \"" + path + "\" is not shown";
    return {};
}

}  // namespace crown::app

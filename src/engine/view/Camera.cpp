/*
 * Registers the camera's settings and finds the main camera. The search runs afresh on every call,
 * so it follows objects being switched on or off; callers must handle null.
 */
#include "engine/view/Camera.h"

#include "engine/core/Runtime.h"
#include "engine/schema/Registry.h"

namespace crown::engine {

void describe(Schema<Camera>& s) {
    s.setting("fieldOfView", &Camera::fieldOfView);
    s.setting("nearClip", &Camera::nearClip);
    s.setting("farClip", &Camera::farClip);
}

CROWN_COMPONENT(Camera);

Camera* Camera::main(const Runtime& runtime) {
    for (Camera* camera : runtime.componentsOf<Camera>())
        if (camera->object().compareTag("MainCamera") && camera->object().activeInHierarchy())
            return camera;
    return nullptr;
}

}  // namespace crown::engine

/*
 * Registers the camera component and describes its view angle and clip distances as settings for
 * scenes.
 */
#include "engine/core/Camera.h"

#include "engine/assets/Registry.h"

namespace crown::engine {

void describe(Schema<Camera>& s) {
    s.setting("fieldOfView", &Camera::fieldOfView);
    s.setting("nearClip", &Camera::nearClip);
    s.setting("farClip", &Camera::farClip);
}

CROWN_COMPONENT(Camera);

}  // namespace crown::engine

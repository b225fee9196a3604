#include "engine/view/Camera.h"

#include "engine/schema/Registry.h"

namespace crown::engine {

void describe(Schema<Camera>& s) {
    s.setting("fieldOfView", &Camera::fieldOfView);
    s.setting("nearClip", &Camera::nearClip);
    s.setting("farClip", &Camera::farClip);
}

CROWN_COMPONENT(Camera);

}  // namespace crown::engine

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
    for (SceneObject* o : runtime.objects())
        if (o->compareTag("MainCamera") && o->activeInHierarchy())
            if (auto* camera = o->get<Camera>()) return camera;
    return nullptr;
}

}  // namespace crown::engine

#pragma once
#include "engine/core/Component.h"

namespace crown::engine {

// A view into the scene; the one on an object tagged "MainCamera" is the main camera.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;

    // The camera on the first active object tagged "MainCamera", or null.
    static Camera* main(const Runtime& runtime);
};

}  // namespace crown::engine

#pragma once
// The view and projection of a camera in the engine's axes (y up, +z forward,
// +x right, as Transform::forward and right give them), mapped onto GL's clip
// space. Seen through GL the world is mirrored, so front faces wind clockwise
// on screen.
#include "engine/core/Math.h"

namespace crown::engine {
class Camera;
class Runtime;
}  // namespace crown::engine

namespace crown::render {

struct CameraPose {
    engine::Vec3 position{0.0f, 3.0f, -6.0f};
    engine::Quat rotation = engine::identityRotation();
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;
};

// The scene's main camera; without one, a view from behind and above the
// object whose Visual is the focus, or of the origin.
CameraPose cameraPoseOf(const engine::Runtime& runtime);

engine::Mat4 viewMatrix(const CameraPose& pose);
// `aspect` is width over height. On a screen narrower than 9:16 the vertical
// field of view widens to keep the horizontal one a 9:16 screen has.
engine::Mat4 projectionMatrix(const CameraPose& pose, float aspect);

}  // namespace crown::render

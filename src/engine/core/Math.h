#pragma once
// Vector maths for the whole runtime: GLM types under the engine's names.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace crown::engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline Quat identityRotation() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotation from Euler angles in degrees, applied z, then x, then y (yaw last),
// so (0, 90, 0) turns +z into +x.
inline Quat eulerDegrees(Vec3 degrees) {
    Quat yaw = glm::angleAxis(degrees.y * kDegToRad, Vec3(0, 1, 0));
    Quat pitch = glm::angleAxis(degrees.x * kDegToRad, Vec3(1, 0, 0));
    Quat roll = glm::angleAxis(degrees.z * kDegToRad, Vec3(0, 0, 1));
    return yaw * pitch * roll;
}

inline bool isFinite(float v) {
    return std::isfinite(v);
}
inline bool isFinite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
inline bool isFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool isFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace crown::engine

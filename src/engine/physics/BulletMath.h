#pragma once
// Conversions between the engine's GLM types and Bullet's. engine/physics only.
#include <LinearMath/btTransform.h>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace crown::engine {

inline btVector3 toBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBullet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 fromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat fromBullet(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// The object's world position and rotation; scale goes into the shapes instead.
inline btTransform worldPose(const Transform& t) {
    return btTransform(toBullet(t.rotation()), toBullet(t.position()));
}

// The product of the local scales up the hierarchy (shear from rotated,
// unevenly scaled parents is ignored).
inline Vec3 worldScale(const Transform& t) {
    Vec3 s = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent()) s *= p->localScale();
    return glm::abs(s);
}

}  // namespace crown::engine

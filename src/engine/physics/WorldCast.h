#pragma once
// The closest hit of a ray or a swept sphere among the world's objects.
// engine/physics only.
#include <optional>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace crown::engine {

struct CastRequest {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, -1.0f, 0.0f};  // of unit length
    float maxDistance = 0.0f;
    float radius = 0.0f;  // 0: a ray
    QueryFilter filter;
    bool hitTriggers = true;
};

// A sphere passes over what it touches within this where it starts: the
// headroom sphere starts on the floor the runner stands on.
inline constexpr double kSweepSkin = 0.005;

// Boxes, spheres and capsules (also as parts of a compound) are hit exactly;
// triangle meshes go through Bullet's own tests.
std::optional<RaycastHit> castThroughWorld(PhysicsWorld::Impl& impl, const CastRequest& request);

}  // namespace crown::engine

#pragma once
// Exact ray and swept-sphere hits against boxes, spheres and capsules, worked
// out in closed form in double precision in the shape's own frame (centred on
// the shape, a capsule along y). Bullet's general casts iterate towards a hit
// and lose precision with the shape's size; these do not.
#include <glm/glm.hpp>
#include <optional>

namespace crown::engine::shapes {

using DVec3 = glm::dvec3;

struct Hit {
    double distance = 0.0;  // along the unit direction
    DVec3 point{0.0};       // on the shape's surface
    DVec3 normal{0.0};      // the surface's outward normal there
};

// A ray from `origin` along the unit `direction`, up to `maxDistance`. A ray
// that starts inside the shape hits nothing.
std::optional<Hit> rayBox(DVec3 origin, DVec3 direction, double maxDistance, DVec3 halfExtents);
std::optional<Hit> raySphere(DVec3 origin, DVec3 direction, double maxDistance, double radius);
std::optional<Hit> rayCapsule(DVec3 origin, DVec3 direction, double maxDistance, double radius,
                              double halfHeight);

// A sphere of `radius` swept from `origin` along the unit `direction`. The
// distance is how far the centre travels; a sweep that starts overlapping the
// shape, or within `skin` of it, hits nothing.
std::optional<Hit> sphereCastBox(DVec3 origin, DVec3 direction, double maxDistance, double radius,
                                 double skin, DVec3 halfExtents);
std::optional<Hit> sphereCastSphere(DVec3 origin, DVec3 direction, double maxDistance,
                                    double radius, double skin, double shapeRadius);
std::optional<Hit> sphereCastCapsule(DVec3 origin, DVec3 direction, double maxDistance,
                                     double radius, double skin, double shapeRadius,
                                     double halfHeight);

}  // namespace crown::engine::shapes

/*
 * Finds where a ray or a moving sphere first meets a shape centred on the origin. A sphere cast
 * becomes a ray against the shape grown by the sphere's radius. Apart from rayBox, which learns it
 * from its slabs, the casts first refuse an origin inside the shape or too near it, because
 * enterSphere and enterCapsule assume one outside. The smallest entry distance within maxDistance
 * then gives the point and the normal. The formulas need a direction of length 1.
 */
#include "engine/physics/ShapeCasts.h"

#include <algorithm>
#include <cmath>

namespace crown::engine::shapes {

namespace {

DVec3 closestOnSegment(DVec3 p, DVec3 a, DVec3 b) {
    const DVec3 ab = b - a;
    const double len2 = glm::dot(ab, ab);
    // A capsule of no height has a segment of no length; returning a avoids a division by zero.
    if (len2 <= 0.0) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0);
}

DVec3 closestOnBox(DVec3 p, DVec3 half) {
    return glm::clamp(p, -half, half);
}

// The first entry of the ray into a sphere centred at `centre`; the origin lies outside it.
std::optional<double> enterSphere(DVec3 origin, DVec3 direction, DVec3 centre, double radius) {
    const DVec3 oc = origin - centre;
    // The distances solve t*t + 2*b*t + c = 0. From (0, 0, -5) along +z towards a sphere of radius
    // 1 at the origin, b = -5, c = 24, disc = 1 and t = 5 - 1 = 4.
    const double b = glm::dot(oc, direction);
    const double c = glm::dot(oc, oc) - radius * radius;
    const double disc = b * b - c;
    if (disc < 0.0) return std::nullopt;
    const double t = -b - std::sqrt(disc);
    // From outside, both roots have the same sign, so a negative first root means the sphere lies
    // behind.
    if (t < 0.0) return std::nullopt;
    return t;
}

// The first entry into the capsule round the segment a-b; the origin lies outside it.
std::optional<double> enterCapsule(DVec3 origin, DVec3 direction, DVec3 a, DVec3 b, double radius) {
    std::optional<double> best;
    auto keep = [&](std::optional<double> t) {
        if (t && (!best || *t < *best)) best = t;
    };
    const DVec3 ba = b - a, oa = origin - a;
    const double baba = glm::dot(ba, ba);
    if (baba > 0.0) {
        // The side of the infinite cylinder, clipped to the segment's length.
        const double bard = glm::dot(ba, direction);
        const double baoa = glm::dot(ba, oa);
        // The terms are scaled by baba. From (3, 0, 0) along -x, with a and b at y = -1 and 1 and
        // radius 0.5: qa = 4, qb = -12, qc = 35, disc = 4 and t = (12 - 2) / 4 = 2.5.
        const double qa = baba - bard * bard;
        const double qb = baba * glm::dot(oa, direction) - baoa * bard;
        const double qc = baba * glm::dot(oa, oa) - baoa * baoa - radius * radius * baba;
        const double disc = qb * qb - qa * qc;
        // qa falls to 0 as the ray turns parallel to the axis; the side is then skipped and the
        // end spheres give the entry.
        if (qa > 1e-12 * baba && disc >= 0.0) {
            const double t = (-qb - std::sqrt(disc)) / qa;
            // y runs from 0 at a to baba at b. A ray that meets the cylinder beyond either end can
            // enter the capsule only through an end sphere.
            const double y = baoa + t * bard;
            if (t >= 0.0 && y >= 0.0 && y <= baba) keep(t);
        }
    }
    keep(enterSphere(origin, direction, a, radius));
    if (baba > 0.0) keep(enterSphere(origin, direction, b, radius));
    return best;
}

std::optional<double> within(std::optional<double> t, double maxDistance) {
    if (t && *t <= maxDistance) return t;
    return std::nullopt;
}

}  // namespace

std::optional<Hit> rayBox(DVec3 origin, DVec3 direction, double maxDistance, DVec3 half) {
    double near = -INFINITY, far = INFINITY;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab is inside it all along or not at all; dividing by 0 could give
        // NaN on a face.
        if (direction[i] == 0.0) {
            if (std::abs(origin[i]) > half[i]) return std::nullopt;
            continue;
        }
        double t1 = (-half[i] - origin[i]) / direction[i];
        double t2 = (half[i] - origin[i]) / direction[i];
        if (t1 > t2) std::swap(t1, t2);
        // The box is entered at the last slab entry and left at the first exit. From (-3, 0.5, 0)
        // along +x with half sizes of 1, near = 2 and far = 4.
        if (t1 > near) near = t1, axis = i;
        far = std::min(far, t2);
        if (near > far) return std::nullopt;
    }
    // Inside on every axis, or entering behind the origin: it starts inside.
    if (axis < 0 || near < 0.0 || near > maxDistance) return std::nullopt;
    Hit hit;
    hit.distance = near;
    hit.point = origin + direction * near;
    const double side = direction[axis] > 0.0 ? -1.0 : 1.0;
    // Puts the point exactly on the face, free of the rounding in the sum above.
    hit.point[axis] = side * half[axis];
    hit.normal[axis] = side;
    return hit;
}

std::optional<Hit> raySphere(DVec3 origin, DVec3 direction, double maxDistance, double radius) {
    if (glm::dot(origin, origin) < radius * radius) return std::nullopt;
    const auto t = within(enterSphere(origin, direction, DVec3(0.0), radius), maxDistance);
    if (!t) return std::nullopt;
    const DVec3 point = origin + direction * *t;
    return Hit{*t, point, point / radius};
}

std::optional<Hit> rayCapsule(DVec3 origin, DVec3 direction, double maxDistance, double radius,
                              double halfHeight) {
    const DVec3 a(0.0, -halfHeight, 0.0), b(0.0, halfHeight, 0.0);
    if (glm::length(origin - closestOnSegment(origin, a, b)) < radius) return std::nullopt;
    const auto t = within(enterCapsule(origin, direction, a, b, radius), maxDistance);
    if (!t) return std::nullopt;
    const DVec3 point = origin + direction * *t;
    return Hit{*t, point, (point - closestOnSegment(point, a, b)) / radius};
}

std::optional<Hit> sphereCastBox(DVec3 origin, DVec3 direction, double maxDistance, double radius,
                                 double skin, DVec3 half) {
    if (glm::length(origin - closestOnBox(origin, half)) <= radius + skin) return std::nullopt;
    // The box grown by the sphere is the union of the box grown along each
    // axis and a capsule round each of its twelve edges: the sweep enters it
    // where the ray first enters one of them.
    std::optional<double> best;
    auto keep = [&](std::optional<double> t) {
        if (t && (!best || *t < *best)) best = t;
    };
    // With half sizes of 1 and a radius of 0.5, a sweep from (-4, 0, 0) along +x meets the box
    // grown to 1.5 on x after 2.5.
    for (int i = 0; i < 3; ++i) {
        DVec3 grown = half;
        grown[i] += radius;
        if (auto hit = rayBox(origin, direction, maxDistance, grown)) keep(hit->distance);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (double su : {-1.0, 1.0})
            for (double sv : {-1.0, 1.0}) {
                DVec3 a(0.0);
                a[u] = su * half[u];
                a[v] = sv * half[v];
                DVec3 b = a;
                a[axis] = -half[axis];
                b[axis] = half[axis];
                keep(enterCapsule(origin, direction, a, b, radius));
            }
    }
    // rayBox has applied maxDistance already, but the capsule entries are not limited yet.
    const auto t = within(best, maxDistance);
    if (!t) return std::nullopt;
    const DVec3 centre = origin + direction * *t;
    const DVec3 point = closestOnBox(centre, half);
    return Hit{*t, point, glm::normalize(centre - point)};
}

std::optional<Hit> sphereCastSphere(DVec3 origin, DVec3 direction, double maxDistance,
                                    double radius, double skin, double shapeRadius) {
    // The skin counts only in this test; the distance found below is to real contact. Radii of 1
    // and 0.5, starting 5 from the centre and aimed at it, give 3.5.
    if (glm::length(origin) <= shapeRadius + radius + skin) return std::nullopt;
    const auto t =
        within(enterSphere(origin, direction, DVec3(0.0), shapeRadius + radius), maxDistance);
    if (!t) return std::nullopt;
    const DVec3 normal = glm::normalize(origin + direction * *t);
    return Hit{*t, normal * shapeRadius, normal};
}

std::optional<Hit> sphereCastCapsule(DVec3 origin, DVec3 direction, double maxDistance,
                                     double radius, double skin, double shapeRadius,
                                     double halfHeight) {
    const DVec3 a(0.0, -halfHeight, 0.0), b(0.0, halfHeight, 0.0);
    if (glm::length(origin - closestOnSegment(origin, a, b)) <= shapeRadius + radius + skin)
        return std::nullopt;
    const auto t = within(enterCapsule(origin, direction, a, b, shapeRadius + radius), maxDistance);
    if (!t) return std::nullopt;
    const DVec3 centre = origin + direction * *t;
    const DVec3 axisPoint = closestOnSegment(centre, a, b);
    const DVec3 normal = glm::normalize(centre - axisPoint);
    // The ray ran against the grown capsule, so the point is put back on the real surface,
    // shapeRadius from the axis.
    return Hit{*t, axisPoint + normal * shapeRadius, normal};
}

}  // namespace crown::engine::shapes

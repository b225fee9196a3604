/*
 * Turns colliders, rods and balls into draw list entries by scaling a few primitives. Collider
 * shapes start from shapeBase(), which carries the object's placement, while rods and balls build
 * their matrices from world points.
 */
#include "render/looks/Shapes.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace crown::render {

using namespace engine;

Mat4 shapeBase(const Collider& collider) {
    // The translation multiplies on the right, so the centre is an offset in the object's own
    // axes.
    return glm::translate(collider.transform().localToWorld(), collider.center());
}

Mat4 scaled(const Mat4& m, Vec3 s) {
    return glm::scale(m, s);
}

void addColliderShape(DrawList& out, const Collider& collider, Vec4 colour, Surface surface,
                      bool jointed) {
    const Mat4 base = shapeBase(collider);
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        out.add(Primitive::Box, scaled(base, box->size()), colour, surface);
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        out.add(Primitive::Sphere, scaled(base, Vec3(sphere->radius())), colour, surface);
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        float r = capsule->radius();
        // With height 2 and radius 0.5, half is 0.5 and the balls end at the full height; jointed,
        // half is 1 and they reach 0.5 beyond each end. The clamp turns a capsule shorter than its
        // diameter into a ball.
        float half = std::max(0.5f * capsule->height() - (jointed ? 0.0f : r), 0.0f);
        out.add(Primitive::Cylinder, scaled(base, Vec3(r, 2.0f * half, r)), colour, surface);
        for (float end : {half, -half})
            out.add(Primitive::Sphere, scaled(glm::translate(base, Vec3(0, end, 0)), Vec3(r)),
                    colour, surface);
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        out.meshes.push_back({mesh,
                              collider.object().id(),
                              base,
                              colour,
                              {surface.checker, surface.checkerSize, 0.0f, 0.0f}});
    }
}

void addRod(DrawList& out, Vec3 a, Vec3 b, float radius, Vec4 colour) {
    Vec3 d = b - a;
    float length = glm::length(d);
    // Points that nearly coincide give no direction to divide out, so the rod stays upright.
    Quat turn = length > 1e-5f ? glm::rotation(Vec3(0, 1, 0), d / length) : identityRotation();
    Mat4 mid = glm::translate(Mat4(1.0f), 0.5f * (a + b)) * glm::mat4_cast(turn);
    out.add(Primitive::Cylinder, scaled(mid, Vec3(radius, length, radius)), colour);
}

void addBall(DrawList& out, Vec3 at, float radius, Vec4 colour) {
    out.add(Primitive::Sphere, scaled(glm::translate(Mat4(1.0f), at), Vec3(radius)), colour);
}

}  // namespace crown::render

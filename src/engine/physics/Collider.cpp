/*
 * Keeps the settings of collision shapes and passes changes on to the physics world. Setters for
 * sizes, centre, friction and mesh check their input first, and a refused value warns and leaves
 * the old one in place. The field is stored before the world is told, and the world is told only
 * if the collider has a slot there. Changes of geometry share shapeChanged(), while trigger and
 * friction have paths of their own.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/schema/Registry.h"

namespace crown::engine {

template class WorldMember<Collider, ColliderSlot>;

void Collider::setTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    if (!slot_) return;
    // The collider is taken out and put back with trigger_ already changed, so attach runs with
    // the new value.
    impl().detach(*slot_);
    impl().attach(*slot_);
}

void Collider::setCenter(Vec3 center) {
    if (!isFinite(center)) {
        warn(": a centre that is not finite is refused");
        return;
    }
    // The crouching motor sets its standing size every step: only a real
    // change rebuilds the shape.
    if (center == center_) return;
    center_ = center;
    shapeChanged();
}

void Collider::setFriction(float friction) {
    if (!std::isfinite(friction) || friction < 0.0f) {
        warn(": a friction below 0 or not finite is refused");
        return;
    }
    friction_ = friction;
    if (slot_) impl().applyFriction(*slot_);
}

RigidBody* Collider::attachedRigidBody() const {
    if (slot_) return slot_->owner ? slot_->owner->body : nullptr;
    // Without a slot the body is looked up in the hierarchy. A mesh is static even below a
    // RigidBody, so it must leave before that search finds one.
    if (dynamic_cast<const MeshCollider*>(this)) return nullptr;
    return getInParent<RigidBody>();
}

void Collider::shapeChanged() {
    if (slot_) impl().rebuildShape(*slot_);
}

bool Collider::acceptSize(float v, const char* what) const {
    if (std::isfinite(v) && v > 0.0f) return true;
    warn(": " + std::string(what) + " " + std::to_string(v) +
         " is refused: it must be above 0; the collider keeps its size");
    return false;
}

void CapsuleCollider::setHeight(float height) {
    // The size is checked before the comparison, so a bad value warns; an unchanged height returns
    // quietly and spares a rebuild.
    if (!acceptSize(height, "height") || height == height_) return;
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
    if (!acceptSize(radius, "radius") || radius == radius_) return;
    radius_ = radius;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 size) {
    // The first bad axis warns and ends the check, and no axis is stored: (1, 0, -2) warns about y
    // only and keeps the whole old size.
    if (!acceptSize(size.x, "size x") || !acceptSize(size.y, "size y") ||
        !acceptSize(size.z, "size z"))
        return;
    size_ = size;
    shapeChanged();
}

void SphereCollider::setRadius(float radius) {
    if (!acceptSize(radius, "radius")) return;
    radius_ = radius;
    shapeChanged();
}

std::string MeshCollider::check(const std::vector<Vec3>& vertices,
                                const std::vector<int>& triangles) {
    if (triangles.size() % 3 != 0)
        return "a mesh needs three indices per triangle, not " + std::to_string(triangles.size());
    for (Vec3 v : vertices)
        if (!isFinite(v)) return "a mesh vertex is not finite";
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size())
            return "triangle index " + std::to_string(i) + " names no vertex (there are " +
                   std::to_string(vertices.size()) + ")";
    return {};
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    if (auto error = check(vertices, triangles); !error.empty()) {
        warn(": " + error + "; the mesh is refused and the collider keeps its last one");
        return;
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

template <class T>
void describeCollider(Schema<T>& s) {
    // A pointer to an inherited member has the base's type, bool Collider::*, so it is cast to one
    // of T for T's schema.
    s.setting("isTrigger", static_cast<bool T::*>(&Collider::trigger_));
    s.setting("center", static_cast<Vec3 T::*>(&Collider::center_));
    s.setting("friction", static_cast<float T::*>(&Collider::friction_)).atLeast(0);
}

void describe(Schema<CapsuleCollider>& s) {
    describeCollider(s);
    s.setting("height", &CapsuleCollider::height_).above(0);
    s.setting("radius", &CapsuleCollider::radius_).above(0);
}

void describe(Schema<BoxCollider>& s) {
    describeCollider(s);
    s.setting("size", &BoxCollider::size_).above(0);
}

void describe(Schema<SphereCollider>& s) {
    describeCollider(s);
    s.setting("radius", &SphereCollider::radius_).above(0);
}

void describe(Schema<MeshCollider>& s) {
    // Trigger and friction are not settings of a mesh, which starts with the defaults of Collider:
    // no trigger, and a friction of 0.5.
    s.setting("center", static_cast<Vec3 MeshCollider::*>(&MeshCollider::center_));
    s.setting("vertices", &MeshCollider::vertices_);
    s.setting("triangles", &MeshCollider::triangles_);
}

CROWN_COMPONENT(CapsuleCollider);
CROWN_COMPONENT(BoxCollider);
CROWN_COMPONENT(SphereCollider);
CROWN_COMPONENT(MeshCollider);

}  // namespace crown::engine

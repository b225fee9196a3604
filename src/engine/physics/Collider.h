#pragma once
// Collision shapes. A collider with no RigidBody on its object or an ancestor
// is static; otherwise it belongs to the nearest such body.
#include <string>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WorldMember.h"

namespace crown::engine {

class Collider;
class RigidBody;
struct ColliderSlot;
extern template class WorldMember<Collider, ColliderSlot>;

class Collider : public WorldMember<Collider, ColliderSlot> {
public:
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);  // takes effect at the next step
    // Sliding friction, multiplied with the other collider's in a contact; a
    // body takes its first solid collider's. A character whose motor sets
    // its speed has none, so that a moving wall does not drag it along.
    float friction() const { return friction_; }
    void setFriction(float friction);
    // The body this collider moves with, or null for a static collider.
    RigidBody* attachedRigidBody() const;

protected:
    // Rebuilds the shape; the new one takes part in the next step.
    void shapeChanged();
    // Warns and returns false unless v is finite and above 0.
    bool acceptSize(float v, const char* what) const;

    bool trigger_ = false;
    Vec3 center_{0.0f};
    float friction_ = 0.5f;

private:
    friend struct PhysicsWorld::Impl;
    template <class T>
    friend void describeCollider(Schema<T>&);
};

// A capsule along the object's y axis; height includes both caps.
class CapsuleCollider : public Collider {
public:
    float height() const { return height_; }
    void setHeight(float height);  // refused (warning) unless finite and > 0
    float radius() const { return radius_; }
    void setRadius(float radius);

private:
    friend void describe(Schema<CapsuleCollider>&);
    float height_ = 2.0f;
    float radius_ = 0.5f;
};

class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

private:
    friend void describe(Schema<BoxCollider>&);
    Vec3 size_{1.0f};
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

private:
    friend void describe(Schema<SphereCollider>&);
    float radius_ = 0.5f;
};

// A static triangle mesh (course geometry); never a trigger.
class MeshCollider : public Collider {
public:
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Refused (warning) unless every index names a vertex and every vertex is finite.
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    // What is wrong with a mesh, or empty.
    static std::string check(const std::vector<Vec3>& vertices, const std::vector<int>& triangles);

private:
    friend void describe(Schema<MeshCollider>&);
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;  // three vertex indices per triangle
};

}  // namespace crown::engine

#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace crown::engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : object_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *object_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    Quat rotation() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    // Local-to-world matrix including scale.
    Mat4 localToWorld() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    // Turns about one of its own axes; positive degrees about up turn +z toward +x.
    void rotate(Vec3 localAxis, float degrees);
    // Direction conversions use the rotation only.
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // Re-parents; keepWorld keeps the world position and rotation.
    void setParent(Transform* parent, bool keepWorld = true);
    // A child by a '/'-separated path of names below this transform.
    Transform* find(std::string_view path) const;
    bool isDescendantOf(const Transform& ancestor) const;

    // Grows with every change of this transform or of an ancestor's (including
    // re-parenting), so systems that mirror transforms can tell cheaply whether
    // one moved: compare with the stamp seen last time.
    unsigned long long changeStamp() const;

private:
    void touch();

    SceneObject* object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = identityRotation();
    Vec3 localScale_{1.0f};
    unsigned long long stamp_ = 0;
};

}  // namespace crown::engine

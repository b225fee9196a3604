/*
 * Keeps local position, rotation and scale, and works out world values on demand by walking up the
 * parents, with no cached matrix. The local setters drop non-finite input and stamp each change;
 * the world setters convert into the parent's space and go through them, so the same rules hold.
 * Re-parenting updates the child lists on both sides and tells the runtime when the move changes
 * whether the object is active.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace crown::engine {

namespace {
// One clock for every transform: a change takes the next tick, so the newest
// tick along a chain of parents moves whenever anything on that chain moves.
std::atomic<unsigned long long> changeClock{0};
}  // namespace

void Transform::touch() {
    // fetch_add returns the old tick, so the first change takes 1 and 0 is left for a transform
    // that has never changed.
    stamp_ = changeClock.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Transform::setLocalPosition(Vec3 p) {
    if (!isFinite(p)) return;
    localPosition_ = p;
    touch();
}

void Transform::setLocalRotation(Quat q) {
    if (!isFinite(q)) return;
    localRotation_ = glm::normalize(q);
    touch();
}

void Transform::setLocalScale(Vec3 s) {
    if (!isFinite(s)) return;
    localScale_ = s;
    touch();
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f));
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

void Transform::setPosition(Vec3 world) {
    if (!parent_) return setLocalPosition(world);
    setLocalPosition(Vec3(glm::inverse(parent_->localToWorld()) * Vec4(world, 1.0f)));
}

void Transform::setRotation(Quat world) {
    if (!parent_) return setLocalRotation(world);
    setLocalRotation(glm::inverse(parent_->rotation()) * world);
}

Mat4 Transform::localToWorld() const {
    // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
    // (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0) in the parent's space.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

void Transform::rotate(Vec3 localAxis, float degrees) {
    if (!isFinite(degrees) || !isFinite(localAxis)) return;
    setLocalRotation(localRotation_ *
                     glm::angleAxis(degrees * kDegToRad, glm::normalize(localAxis)));
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1.0f));
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    // A transform under itself or its own descendant would close a loop, and the walks up parent_
    // would never end.
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(*this))) return;
    const bool wasActive = object_->activeInHierarchy();
    // Read before parent_ changes, while the old chain still applies. Scale is not carried over:
    // the local scale stays, so the world size can change.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    // Needed with keepWorld off too: without a new tick, leaving a parent stamped 9 for one
    // stamped 3 could make changeStamp fall.
    touch();
    // Moving under an inactive parent (or out from under one) changes whether
    // the object and its children run, as setActive would.
    if (object_->activeInHierarchy() != wasActive && !object_->destroyed())
        object_->runtime().activityChanged(*object_, wasActive);
}

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        // "A/B" looks for "A" here, then for "B" below it. The first living match is taken, and
        // later siblings of the same name are not tried. An empty path gives this transform.
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        auto it = std::find_if(at->children_.begin(), at->children_.end(), [&](Transform* c) {
            return c->object().name() == name && isAlive(c->object());
        });
        if (it == at->children_.end()) return nullptr;
        at = *it;
    }
    return const_cast<Transform*>(at);
}

bool Transform::isDescendantOf(const Transform& ancestor) const {
    for (const Transform* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

unsigned long long Transform::changeStamp() const {
    unsigned long long newest = stamp_;
    for (const Transform* p = parent_; p; p = p->parent_) newest = std::max(newest, p->stamp_);
    return newest;
}

}  // namespace crown::engine

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/services/Log.h"

namespace crown::engine {

namespace {

// Queries farther than this are cut short: Bullet's precision is gone long before.
constexpr float kMaxQueryDistance = 100000.0f;

bool validQuery(Vec3 origin, Vec3 direction, float maxDistance) {
    return isFinite(origin) && isFinite(direction) && glm::length(direction) > 1e-6f &&
           !std::isnan(maxDistance);
}

// Whether a query may see a Bullet object: its layer (as it is now, not as
// of the last step) and whether it is a trigger.
bool queryMaySee(const btBroadphaseProxy* proxy, const QueryFilter& filter, bool hitTriggers) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const int flags = object->getUserIndex2();
    if ((flags & kTriggerObject) && !hitTriggers) return false;
    // A compound's parts are checked one by one when they are hit.
    if (object->getCollisionShape()->isCompound()) return true;
    const SceneObject& owner =
        (flags & kBodyObject)
            ? static_cast<const RigidBody::Slot*>(object->getUserPointer())->body->object()
            : static_cast<const Collider::Slot*>(object->getUserPointer())->collider->object();
    return filter.mask.contains(owner.layer());
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl& impl,
                QueryFilter filter, bool hitTriggers)
        : ClosestRayResultCallback(from, to),
          impl(impl),
          filter(filter),
          hitTriggers(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryMaySee(proxy, filter, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl.colliderAt(r.m_collisionObject, part);
        if (!c || !filter.mask.contains(c->object().layer())) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }

    const PhysicsWorld::Impl& impl;
    QueryFilter filter;
    bool hitTriggers;
    Collider* collider = nullptr;
};

// The first hit of a sweep that the sphere does not already touch where it
// starts. Bullet reports what a cast starts in or on at (nearly) no distance,
// so those hits are the ones to pass over: the headroom sphere starts on the
// floor the runner stands on.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    static constexpr float kTouching = 0.005f;

    SweepCallback(const PhysicsWorld::Impl& impl, QueryFilter filter, bool hitTriggers,
                  float distance)
        : impl(impl), filter(filter), hitTriggers(hitTriggers), distance(distance) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryMaySee(proxy, filter, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        if (r.m_hitFraction * distance <= kTouching) return m_closestHitFraction;
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl.colliderAt(r.m_hitCollisionObject, part);
        if (!c || !filter.mask.contains(c->object().layer())) return m_closestHitFraction;
        collider = c;
        m_closestHitFraction = r.m_hitFraction;
        point = r.m_hitPointLocal;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    const PhysicsWorld::Impl& impl;
    QueryFilter filter;
    bool hitTriggers;
    float distance;
    Collider* collider = nullptr;
    btVector3 point, normal;
};

}  // namespace

// --- the system ----------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime, const PhysicsLayers& layers)
    : runtime_(runtime), impl_(std::make_unique<Impl>(runtime, layers.matrix())) {
    if (const auto& error = layers.loadError(); !error.empty())
        runtime.log().warning("physics layers: " + error);
}

PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return fromBullet(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    if (!isFinite(gravity)) {
        runtime_.log().warning("gravity must be finite; kept the current gravity");
        return;
    }
    impl_->world.setGravity(toBullet(gravity));
    // Bullet only passes new gravity to awake bodies: hand it to every one.
    for (auto& b : impl_->bodies)
        if (b->body->useGravity() && !b->body->isKinematic()) {
            b->object->setGravity(toBullet(gravity));
            b->object->activate(true);
        }
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        runtime_.log().warning("layers " + std::to_string(a) + " and " + std::to_string(b) +
                               " are not both within 0 to 31; the collision matrix is unchanged");
        return;
    }
    auto bit = [](int layer) { return 1u << layer; };
    auto& m = impl_->matrix;
    if (collide) {
        m[static_cast<size_t>(a)] |= bit(b), m[static_cast<size_t>(b)] |= bit(a);
    } else {
        m[static_cast<size_t>(a)] &= ~bit(b), m[static_cast<size_t>(b)] &= ~bit(a);
    }
    impl_->refilter = true;
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->matrix[static_cast<size_t>(a)] >> b) & 1u;
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                QueryFilter filter) const {
    if (!validQuery(origin, direction, maxDistance)) {
        runtime_.log().warning("a ray needs a finite origin, a non-zero direction and a distance");
        return std::nullopt;
    }
    if (maxDistance <= 0.0f) return std::nullopt;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    const Vec3 dir = glm::normalize(direction);
    const btVector3 from = toBullet(origin), to = toBullet(origin + dir * maxDistance);
    const bool hitTriggers =
        filter.triggers == TriggerInteraction::Collide ||
        (filter.triggers == TriggerInteraction::UseGlobal && queriesHitTriggers_);
    RayCallback cb(from, to, *impl_, filter, hitTriggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider) return std::nullopt;
    return RaycastHit{fromBullet(cb.m_hitPointWorld),
                      glm::normalize(fromBullet(cb.m_hitNormalWorld)),
                      cb.m_closestHitFraction * maxDistance, cb.collider};
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, QueryFilter filter) const {
    if (!validQuery(origin, direction, maxDistance) || !std::isfinite(radius) || radius <= 0.0f) {
        runtime_.log().warning(
            "a sphere cast needs a finite origin, a radius above 0, a non-zero direction and a "
            "distance");
        return std::nullopt;
    }
    if (maxDistance <= 0.0f) return std::nullopt;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    const Vec3 dir = glm::normalize(direction);
    const btTransform from(btQuaternion::getIdentity(), toBullet(origin));
    const btTransform to(btQuaternion::getIdentity(), toBullet(origin + dir * maxDistance));
    const bool hitTriggers =
        filter.triggers == TriggerInteraction::Collide ||
        (filter.triggers == TriggerInteraction::UseGlobal && queriesHitTriggers_);
    btSphereShape sphere(radius);
    SweepCallback cb(*impl_, filter, hitTriggers, maxDistance);
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) return std::nullopt;
    return RaycastHit{fromBullet(cb.point), glm::normalize(fromBullet(cb.normal)),
                      cb.m_closestHitFraction * maxDistance, cb.collider};
}

void PhysicsWorld::stepPhysics(float dt) {
    impl_->stepping = true;
    impl_->beforeStep();
    impl_->stepping = false;
    impl_->world.stepSimulation(dt, 0);
    impl_->afterStep();
}

void PhysicsWorld::deliverPhysicsEvents() {
    if (impl_->events.empty()) return;
    auto events = std::exchange(impl_->events, {});
    auto live = [](Collider* c) { return c && c->object().activeInHierarchy(); };
    auto send = [&](bool enter, Collider& to, Collider& other) {
        SceneObject* targets[2] = {&to.object(), nullptr};
        if (RigidBody* body = to.attachedRigidBody(); body && &body->object() != &to.object())
            targets[1] = &body->object();
        for (SceneObject* target : targets) {
            if (!target || !live(&to) || !live(&other)) continue;
            if (enter) {
                runtime_.sendTriggerEnter(*target, other);
            } else {
                runtime_.sendTriggerExit(*target, other);
            }
        }
    };
    for (auto& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!live(a) || !live(b)) continue;
        send(e.enter, *a, *b);
        if (!live(a) || !live(b)) continue;
        send(e.enter, *b, *a);
    }
}

void PhysicsWorld::activeChanged(SceneObject& object, bool activeInHierarchy) {
    impl_->setActive(object, activeInHierarchy);
}

void PhysicsWorld::objectDestroyed(SceneObject& object) {
    // Colliders first, so that none of them moves to another body on the way out.
    for (auto& c : object.components())
        if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->slot_)
            impl_->removeCollider(*collider->slot_);
    for (auto& c : object.components())
        if (auto* body = dynamic_cast<RigidBody*>(c.get()); body && body->slot_)
            impl_->removeBody(*body->slot_);
}

}  // namespace crown::engine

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

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime), impl_(std::make_unique<Impl>(runtime)) {
    if (const auto& error = PhysicsLayers::project().loadError(); !error.empty())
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

// --- Impl: registration ----------------------------------------------------

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                             btBroadphaseProxy* b) const {
    auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    const int flags = oa->getUserIndex2() | ob->getUserIndex2();
    // Two colliders without a body never meet; kinematic and static solids
    // pass through each other; everything else follows the layer matrix.
    if (!(flags & kMovesWithBody)) return false;
    if (!(flags & (kTriggerObject | kDynamicObject))) return false;
    return ((*matrix)[static_cast<size_t>(oa->getUserIndex())] >> ob->getUserIndex()) & 1u;
}

PhysicsWorld::Impl::Impl(Runtime& runtime) : runtime(runtime) {
    matrix = PhysicsLayers::project().matrix();
    filter.matrix = &matrix;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static colliders keep their bounds; the few that move are updated where they move.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints) {
        breakJoint(*j);
        j->joint->slot_ = nullptr;
        j->joint->world_ = nullptr;
    }
    for (auto& c : colliders) {
        if (c->inWorld) world.removeRigidBody(c->object.get());
        c->collider->slot_ = nullptr;
        c->collider->world_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->object.get());
        b->body->slot_ = nullptr;
        b->body->world_ = nullptr;
    }
}

void PhysicsWorld::Impl::warn(const Component& about, const std::string& text) const {
    runtime.log().warning(
        std::string(about.typeName()) + " on \"" + about.object().name() + "\": " + text,
        about.object().path());
}

namespace {

RigidBody::Slot* nearestBody(const Collider& collider) {
    if (dynamic_cast<const MeshCollider*>(&collider)) return nullptr;
    for (const SceneObject* o = &collider.object(); o; o = o->parent())
        if (auto* body = o->get<RigidBody>()) return body->slot();
    return nullptr;
}

template <class T>
void insertInOrder(std::vector<T*>& list, T* item) {
    auto at = std::upper_bound(list.begin(), list.end(), item,
                               [](T* a, T* b) { return a->order < b->order; });
    list.insert(at, item);
}

int depthOf(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* o = object.parent(); o; o = o->parent()) ++depth;
    return depth;
}

}  // namespace

void PhysicsWorld::Impl::addBody(RigidBody& body) {
    auto slot = std::make_unique<RigidBody::Slot>();
    RigidBody::Slot& s = *slot;
    s.body = &body;
    s.order = {body.object().id(), nextSequence++};
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &s.empty);
    s.object = std::make_unique<btRigidBody>(info);
    s.object->setUserPointer(&s);
    s.object->setSleepingThresholds(0.1f, 0.1f);
    body.slot_ = &s;
    bodies.push_back(std::move(slot));
    sortWrites = true;
    rebuildBody(s);
    applyBodySettings(s);
    s.object->setLinearVelocity(toBullet(body.initialVelocity_));
    s.object->setAngularVelocity(toBullet(body.initialAngularVelocity_));
    if (body.object().activeInHierarchy()) setBodyInWorld(s, true);
    reattachBelow(body.object());
}

void PhysicsWorld::Impl::removeBody(RigidBody::Slot& s) {
    RigidBody& body = *s.body;
    breakJointsOf(s);
    setBodyInWorld(s, false);
    body.initialVelocity_ = fromBullet(s.object->getLinearVelocity());
    body.initialAngularVelocity_ = fromBullet(s.object->getAngularVelocity());
    body.slot_ = nullptr;
    auto orphans = s.solids;
    orphans.insert(orphans.end(), s.triggers.begin(), s.triggers.end());
    s.solids.clear();
    s.triggers.clear();
    s.object->setCollisionShape(&s.empty);
    s.compound.reset();
    for (Collider::Slot* c : orphans) {
        c->owner = nullptr;
        attach(*c);
    }
    std::erase_if(bodies, [&](auto& b) { return b.get() == &s; });
    sortWrites = true;
}

void PhysicsWorld::Impl::addCollider(Collider& collider) {
    auto slot = std::make_unique<Collider::Slot>();
    Collider::Slot& s = *slot;
    s.collider = &collider;
    s.sceneObject = &collider.object();
    s.order = {collider.object().id(), nextSequence++};
    collider.slot_ = &s;
    colliders.push_back(std::move(slot));
    s.shape = makeShape(collider, s.mesh);
    attach(s);
}

void PhysicsWorld::Impl::removeCollider(Collider::Slot& s) {
    detach(s);
    s.collider->slot_ = nullptr;
    std::erase_if(colliders, [&](auto& c) { return c.get() == &s; });
}

void PhysicsWorld::Impl::reattachBelow(SceneObject& root) {
    std::vector<SceneObject*> pending{&root};
    while (!pending.empty()) {
        SceneObject* o = pending.back();
        pending.pop_back();
        for (auto& c : o->components())
            if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->slot_) {
                Collider::Slot& s = *collider->slot_;
                if (nearestBody(*collider) != s.owner) {
                    detach(s);
                    attach(s);
                }
            }
        for (Transform* child : o->transform().children()) pending.push_back(&child->object());
    }
}

void PhysicsWorld::Impl::attach(Collider::Slot& s) {
    Collider& c = *s.collider;
    s.owner = nearestBody(c);
    const bool solidPart = s.owner && !c.isTrigger();
    if (s.owner) {
        insertInOrder(solidPart ? s.owner->solids : s.owner->triggers, &s);
        s.localPose = worldPose(s.owner->body->object().transform()).inverseTimes(colliderPose(s));
    }
    if (solidPart) {
        rebuildBody(*s.owner);
    } else {
        refreshOwnObject(s);
    }
}

void PhysicsWorld::Impl::detach(Collider::Slot& s) {
    dropOverlaps(s);
    if (s.object) {
        if (s.inWorld) world.removeRigidBody(s.object.get());
        s.inWorld = false;
        s.object.reset();
    }
    if (RigidBody::Slot* owner = std::exchange(s.owner, nullptr)) {
        const bool solid = std::erase(owner->solids, &s) > 0;
        std::erase(owner->triggers, &s);
        if (solid) rebuildBody(*owner);
    }
}

// --- Impl: shapes and bodies -------------------------------------------------

btTransform PhysicsWorld::Impl::colliderPose(const Collider::Slot& s) const {
    const Transform& t = s.collider->object().transform();
    btTransform pose = worldPose(t);
    Vec3 centre = s.collider->center() * worldScale(t);
    return pose * btTransform(btQuaternion::getIdentity(), toBullet(centre));
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::makeShape(
    const Collider& c, std::unique_ptr<Collider::Slot::Mesh>& mesh) const {
    const Vec3 scale = worldScale(c.transform());
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    mesh.reset();
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        const float r = capsule->radius() * std::max(scale.x, scale.z);
        const float h = capsule->height() * scale.y;
        if (!positive(r) || !positive(h)) {
            warn(c, "a capsule needs a radius and a height above 0; it collides with nothing");
            return nullptr;
        }
        return std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
    }
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        const Vec3 half = box->size() * scale * 0.5f;
        if (!positive(half.x) || !positive(half.y) || !positive(half.z)) {
            warn(c, "a box needs a size above 0 on every axis; it collides with nothing");
            return nullptr;
        }
        return std::make_unique<btBoxShape>(toBullet(half));
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        const float r = sphere->radius() * std::max({scale.x, scale.y, scale.z});
        if (!positive(r)) {
            warn(c, "a sphere needs a radius above 0; it collides with nothing");
            return nullptr;
        }
        return std::make_unique<btSphereShape>(r);
    }
    if (auto* meshCollider = dynamic_cast<const MeshCollider*>(&c)) {
        const auto& vertices = meshCollider->vertices();
        const auto& triangles = meshCollider->triangles();
        if (triangles.empty()) return nullptr;
        if (auto error = MeshCollider::check(vertices, triangles); !error.empty()) {
            warn(c, error + "; it collides with nothing");
            return nullptr;
        }
        mesh = std::make_unique<Collider::Slot::Mesh>();
        for (Vec3 v : vertices) mesh->vertices.push_back(toBullet(v * scale));
        mesh->indices = triangles;
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(triangles.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(mesh->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
        part.m_vertexStride = sizeof(btVector3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        mesh->arrays.addIndexedMesh(part, PHY_INTEGER);
        return std::make_unique<btBvhTriangleMeshShape>(&mesh->arrays, true);
    }
    return nullptr;
}

void PhysicsWorld::Impl::rebuildShape(Collider::Slot& s) {
    // The old shape may be part of a body's compound: take it out before freeing it.
    RigidBody::Slot* owner = s.owner;
    const bool solidPart =
        owner && std::find(owner->solids.begin(), owner->solids.end(), &s) != owner->solids.end();
    // The old shape and its mesh go once nothing uses them any more.
    auto oldMesh = std::move(s.mesh);
    auto oldShape = std::move(s.shape);
    s.shape = makeShape(*s.collider, s.mesh);
    if (owner)
        s.localPose = worldPose(owner->body->object().transform()).inverseTimes(colliderPose(s));
    if (solidPart) {
        rebuildBody(*owner);
    } else {
        refreshOwnObject(s);
    }
}

void PhysicsWorld::Impl::refreshOwnObject(Collider::Slot& s) {
    if (s.object && s.inWorld) world.removeRigidBody(s.object.get());
    s.inWorld = false;
    if (!s.shape) {
        dropOverlaps(s);
        s.object.reset();
        return;
    }
    Collider& c = *s.collider;
    if (!s.object) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, s.shape.get());
        s.object = std::make_unique<btRigidBody>(info);
        s.object->setUserPointer(&s);
    }
    btRigidBody& o = *s.object;
    o.setCollisionShape(s.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger() && !dynamic_cast<MeshCollider*>(&c))
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Triggers that follow a body, and static colliders that have been moved,
    // are kinematic: Bullet gives them the velocity of their motion so that
    // they push what they meet.
    if (s.owner || s.moving)
        flags =
            (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    s.layer = c.object().layer();
    o.setUserIndex(s.layer);
    o.setUserIndex2((s.owner ? kMovesWithBody : 0) |
                    ((flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) ? kTriggerObject : 0));
    const btTransform pose = ownPose(s);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    s.stamp = c.transform().changeStamp();
    if (c.object().activeInHierarchy()) {
        world.addRigidBody(&o, -1, -1);
        if (flags & btCollisionObject::CF_KINEMATIC_OBJECT)
            o.forceActivationState(DISABLE_DEACTIVATION);
        s.inWorld = true;
    }
}

btTransform PhysicsWorld::Impl::ownPose(const Collider::Slot& s) const {
    if (!s.owner) return colliderPose(s);
    const RigidBody::Slot& b = *s.owner;
    return b.object->getWorldTransform() * b.offset.inverse() * s.localPose;
}

void PhysicsWorld::Impl::rebuildBody(RigidBody::Slot& b) {
    // Joints hold frames in the body's old frame: they are made anew at the next step.
    breakJointsOf(b);
    const bool wasInWorld = b.inWorld;
    if (wasInWorld) world.removeRigidBody(b.object.get());
    b.inWorld = false;
    // The body frame sits on its single solid collider, so that a lone
    // capsule needs no compound; several solids make a compound around the
    // object's origin.
    std::vector<Collider::Slot*> parts;
    for (Collider::Slot* c : b.solids)
        if (c->shape && c->collider->object().activeInHierarchy()) parts.push_back(c);
    b.parts = parts;
    b.compound.reset();
    btCollisionShape* shape = &b.empty;
    b.offset = btTransform::getIdentity();
    if (parts.size() == 1) {
        shape = parts[0]->shape.get();
        b.offset = parts[0]->localPose;
    } else if (parts.size() > 1) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (Collider::Slot* c : parts) b.compound->addChildShape(c->localPose, c->shape.get());
        shape = b.compound.get();
    }
    b.object->setCollisionShape(shape);
    updateMass(b);
    placeBody(b, true);
    if (wasInWorld) setBodyInWorld(b, true);
}

void PhysicsWorld::Impl::updateMass(RigidBody::Slot& b) {
    RigidBody& body = *b.body;
    btRigidBody& o = *b.object;
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body.isKinematic()) {
        o.setMassProps(0.0f, btVector3(0, 0, 0));
        o.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = o.getCollisionShape();
        if (shape == &b.empty) {
            // No solid collider: the inertia of a ball of half a metre.
            inertia.setValue(0.1f, 0.1f, 0.1f);
            inertia *= body.mass();
        } else {
            shape->calculateLocalInertia(body.mass(), inertia);
        }
        o.setCollisionFlags(flags);
        o.setMassProps(body.mass(), inertia);
    }
    o.updateInertiaTensor();
    b.layer = body.object().layer();
    o.setUserIndex(b.layer);
    o.setUserIndex2(kBodyObject | kMovesWithBody | (body.isKinematic() ? 0 : kDynamicObject));
}

void PhysicsWorld::Impl::applyBodySettings(RigidBody::Slot& b) {
    RigidBody& body = *b.body;
    btRigidBody& o = *b.object;
    o.setAngularFactor(btVector3(body.rotationLocked(0) ? 0.0f : 1.0f,
                                 body.rotationLocked(1) ? 0.0f : 1.0f,
                                 body.rotationLocked(2) ? 0.0f : 1.0f));
    if (body.useGravity()) {
        o.setFlags(o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        o.setGravity(world.getGravity());
    } else {
        o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        o.setGravity(btVector3(0, 0, 0));
    }
    // Bullet scales velocity by (1 - damping)^dt each step; this damping
    // makes that exp(-drag * dt).
    o.setDamping(1.0f - std::exp(-body.drag()), 1.0f - std::exp(-body.angularDrag_));
    o.activate(true);
}

void PhysicsWorld::Impl::placeBody(RigidBody::Slot& b, bool teleport) {
    btRigidBody& o = *b.object;
    const btTransform pose = worldPose(b.body->object().transform()) * b.offset;
    o.setWorldTransform(pose);
    // A kinematic body keeps its previous pose so that Bullet derives its velocity.
    if (teleport || !b.body->isKinematic()) o.setInterpolationWorldTransform(pose);
    if (!b.body->isKinematic()) o.activate(true);
    b.stamp = b.body->object().transform().changeStamp();
    // Queries between steps see the new place; a step updates bounds itself.
    const bool queriesFirst = b.inWorld && !stepping;
    if (queriesFirst) world.updateSingleAabb(&o);
    for (Collider::Slot* t : b.triggers)
        if (t->object) {
            t->object->setWorldTransform(ownPose(*t));
            if (queriesFirst && t->inWorld) world.updateSingleAabb(t->object.get());
        }
}

void PhysicsWorld::Impl::setBodyInWorld(RigidBody::Slot& b, bool in) {
    if (in == b.inWorld) return;
    if (in) {
        world.addRigidBody(b.object.get(), -1, -1);
        if (b.body->isKinematic()) {
            b.object->forceActivationState(DISABLE_DEACTIVATION);
        } else if (b.object->getActivationState() == DISABLE_DEACTIVATION) {
            b.object->forceActivationState(ACTIVE_TAG);
        }
        applyGravity(b);
    } else {
        breakJointsOf(b);
        world.removeRigidBody(b.object.get());
    }
    b.inWorld = in;
}

void PhysicsWorld::Impl::applyGravity(RigidBody::Slot& b) {
    // addRigidBody hands world gravity to every dynamic body; keep the body's own choice.
    if (!b.body->useGravity()) b.object->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::setActive(SceneObject& object, bool active) {
    for (auto& c : object.components()) {
        if (auto* body = dynamic_cast<RigidBody*>(c.get()); body && body->slot_) {
            RigidBody::Slot& b = *body->slot_;
            if (active) placeBody(b, true);
            setBodyInWorld(b, active);
        }
    }
    for (auto& c : object.components()) {
        auto* collider = dynamic_cast<Collider*>(c.get());
        if (!collider || !collider->slot_) continue;
        Collider::Slot& s = *collider->slot_;
        dropOverlaps(s);
        const bool solidPart = s.owner && !s.object;
        if (solidPart) {
            rebuildBody(*s.owner);
        } else if (s.object) {
            if (active && !s.inWorld) {
                refreshOwnObject(s);
            } else if (!active && s.inWorld) {
                world.removeRigidBody(s.object.get());
                s.inWorld = false;
            }
        }
    }
}

// --- Impl: joints ------------------------------------------------------------

void PhysicsWorld::Impl::addJoint(Joint& joint) {
    auto slot = std::make_unique<Joint::Slot>();
    slot->joint = &joint;
    joint.slot_ = slot.get();
    joints.push_back(std::move(slot));
}

void PhysicsWorld::Impl::removeJoint(Joint::Slot& j) {
    breakJoint(j);
    j.joint->slot_ = nullptr;
    std::erase_if(joints, [&](auto& s) { return s.get() == &j; });
}

void PhysicsWorld::Impl::breakJoint(Joint::Slot& j) {
    if (j.constraint) world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

void PhysicsWorld::Impl::breakJointsOf(const RigidBody::Slot& body) {
    for (auto& j : joints)
        if (j->constraint && (j->a == &body || j->b == &body)) breakJoint(*j);
}

void PhysicsWorld::Impl::syncJoints() {
    for (auto& slot : joints) {
        Joint::Slot& j = *slot;
        Joint& joint = *j.joint;
        RigidBody::Slot* b = joint.get<RigidBody>()->slot();
        RigidBody* other = joint.connectedBody_.get();
        RigidBody::Slot* a = other ? other->slot() : nullptr;
        // A connected body that is gone leaves the joint broken, not fixed to the world.
        const bool ready = joint.isActiveAndEnabled() && b && b->inWorld && a != b &&
                           (joint.connectedBody_.empty() || (a && a->inWorld));
        if (j.constraint && (!ready || j.a != a || j.b != b)) breakJoint(j);
        if (!j.constraint && ready) {
            const Transform& t = joint.transform();
            const btTransform frame(toBullet(t.rotation()),
                                    toBullet(t.transformPoint(joint.anchor_)));
            const btTransform inB = b->object->getWorldTransform().inverse() * frame;
            if (a) {
                const btTransform inA = a->object->getWorldTransform().inverse() * frame;
                j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
                    *a->object, *b->object, inA, inB);
            } else {
                j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*b->object, inB);
            }
            j.a = a;
            j.b = b;
            world.addConstraint(j.constraint.get(), true);
            j.settingsChanged = true;
        }
        if (j.constraint && j.settingsChanged) applyJointSettings(j);
    }
}

void PhysicsWorld::Impl::applyJointSettings(Joint::Slot& j) {
    const Joint& joint = *j.joint;
    btGeneric6DofSpring2Constraint& c = *j.constraint;
    c.setAngularLowerLimit(toBullet(joint.lowAngularLimit_ * kDegToRad));
    c.setAngularUpperLimit(toBullet(joint.highAngularLimit_ * kDegToRad));
    btVector3 target;
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(toBullet(joint.targetRotation_)),
                                                     target);
    for (int axis = 0; axis < 3; ++axis) {
        c.enableSpring(3 + axis, joint.spring_ > 0.0f);
        c.setStiffness(3 + axis, joint.spring_);
        c.setDamping(3 + axis, joint.damper_);
        c.setEquilibriumPoint(3 + axis, target[axis]);
    }
    j.b->object->activate(true);
    if (j.a) j.a->object->activate(true);
    j.settingsChanged = false;
}

// --- Impl: stepping ------------------------------------------------------------

void PhysicsWorld::Impl::beforeStep() {
    if (refilter) {
        refilter = false;
        struct Remove : btOverlapCallback {
            const PairFilter* filter;
            bool processOverlap(btBroadphasePair& pair) override {
                return !filter->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
            }
        } remove;
        remove.filter = &filter;
        broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&remove, &dispatcher);
        // Pairs that were filtered out before are found again once their
        // bounds move; re-adding every object finds them now.
        for (auto& b : bodies)
            if (b->inWorld) {
                setBodyInWorld(*b, false);
                setBodyInWorld(*b, true);
            }
    }
    syncJoints();
    for (auto& slot : bodies) {
        RigidBody::Slot& b = *slot;
        if (!b.inWorld) continue;
        if (b.body->object().layer() != b.layer) {
            setBodyInWorld(b, false);
            b.layer = b.body->object().layer();
            b.object->setUserIndex(b.layer);
            setBodyInWorld(b, true);
        }
        if (b.body->object().transform().changeStamp() != b.stamp) {
            placeBody(b, false);
        } else if (!b.triggers.empty()) {
            for (Collider::Slot* t : b.triggers)
                if (t->object) t->object->setWorldTransform(ownPose(*t));
        }
    }
    for (auto& slot : colliders) {
        Collider::Slot& s = *slot;
        if (!s.inWorld || s.owner) continue;
        const Transform& t = s.sceneObject->transform();
        if (s.sceneObject->layer() != s.layer) refreshOwnObject(s);
        const bool settled = std::exchange(s.stepped, true);
        if (t.changeStamp() == s.stamp) continue;
        s.stamp = t.changeStamp();
        if (!settled) {
            // Placed in code after it was made, before any step: not a motion.
            s.object->setWorldTransform(colliderPose(s));
            s.object->setInterpolationWorldTransform(colliderPose(s));
            world.updateSingleAabb(s.object.get());
        } else if (!s.moving) {
            // First move of a static collider: from now on it is kinematic.
            s.moving = true;
            const btTransform before = s.object->getWorldTransform();
            refreshOwnObject(s);
            s.object->setInterpolationWorldTransform(before);
            continue;
        }
        s.object->setWorldTransform(colliderPose(s));
    }
}

void PhysicsWorld::Impl::afterStep() {
    if (sortWrites) {
        sortWrites = false;
        writeOrder.clear();
        for (auto& b : bodies) writeOrder.push_back(b.get());
        // Parents first: writing a parent's transform moves its children.
        std::stable_sort(writeOrder.begin(), writeOrder.end(), [](auto* a, auto* b) {
            return depthOf(a->body->object()) < depthOf(b->body->object());
        });
    }
    bool nested = false;
    for (RigidBody::Slot* b : writeOrder) {
        if (!b->inWorld || b->body->isKinematic() || !b->object->isActive()) continue;
        const btTransform pose = b->object->getWorldTransform() * b->offset.inverse();
        Transform& t = b->body->object().transform();
        t.setPosition(fromBullet(pose.getOrigin()));
        const RigidBody& body = *b->body;
        if (!body.rotationLocked(0) || !body.rotationLocked(1) || !body.rotationLocked(2))
            t.setRotation(fromBullet(pose.getRotation()));
        b->stamp = t.changeStamp();
        nested = nested || t.parent();
    }
    // A child's stamp counts its parents' changes: read them after all writes.
    if (nested)
        for (RigidBody::Slot* b : writeOrder)
            if (b->inWorld) b->stamp = b->body->object().transform().changeStamp();
    collectOverlaps();
}

Collider::Slot* PhysicsWorld::Impl::colliderSlotAt(const btCollisionObject* object,
                                                   int part) const {
    if (!(object->getUserIndex2() & kBodyObject))
        return static_cast<Collider::Slot*>(object->getUserPointer());
    auto* b = static_cast<RigidBody::Slot*>(object->getUserPointer());
    if (b->parts.size() == 1) return b->parts[0];
    if (part >= 0 && static_cast<size_t>(part) < b->parts.size())
        return b->parts[static_cast<size_t>(part)];
    return nullptr;
}

Collider* PhysicsWorld::Impl::colliderAt(const btCollisionObject* object, int part) const {
    Collider::Slot* s = colliderSlotAt(object, part);
    return s ? s->collider : nullptr;
}

void PhysicsWorld::Impl::collectOverlaps() {
    std::vector<Overlap>& now = overlapsNow;
    now.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!((o0->getUserIndex2() | o1->getUserIndex2()) & kTriggerObject)) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            if (point.getDistance() > 0.0f) continue;
            Collider::Slot* a = colliderSlotAt(o0, point.m_index0);
            Collider::Slot* b = colliderSlotAt(o1, point.m_index1);
            if (!a || !b || a == b) continue;
            if (b->order < a->order) std::swap(a, b);
            now.push_back({a->order, b->order, a, b});
        }
        // A trigger has no use for old contact points, and they could outlive
        // the overlap: the next step starts afresh. A pair of sleeping or
        // static objects is not tested again, so it keeps what it has.
        if (o0->isActive() || o1->isActive()) m->clearManifold();
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    // Exits first, then entries, each in creation order.
    auto ref = [](Collider::Slot* s) { return s->collider->object().ref(s->collider); };
    auto report = [&](const std::vector<Overlap>& from, const std::vector<Overlap>& without,
                      bool enter) {
        auto w = without.begin();
        for (const Overlap& o : from) {
            while (w != without.end() && *w < o) ++w;
            if (w == without.end() || !(*w == o)) events.push_back({enter, ref(o.a), ref(o.b)});
        }
    };
    report(overlaps, now, false);
    report(now, overlaps, true);
    std::swap(overlaps, now);
}

void PhysicsWorld::Impl::dropOverlaps(const Collider::Slot& s) {
    std::erase_if(overlaps, [&](const Overlap& o) { return o.a == &s || o.b == &s; });
}

}  // namespace crown::engine

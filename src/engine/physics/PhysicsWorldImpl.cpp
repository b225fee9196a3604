#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/BulletMath.h"
#include "engine/services/Log.h"

namespace crown::engine {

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

PhysicsWorld::Impl::Impl(Runtime& runtime, const std::array<std::uint32_t, 32>& layerMatrix)
    : runtime(runtime), matrix(layerMatrix) {
    filter.matrix = &matrix;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    nearBoxes.registerWith(dispatcher);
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

// Moves a kinematic object an equal share of the way that is left of its
// glide, the last share ending on the target itself, at the pace the move was
// made.
void glideStep(btRigidBody& object, Glide& glide, DynamicsWorld& world) {
    const btScalar share = 1.0f / static_cast<btScalar>(glide.steps--);
    const btTransform& now = object.getWorldTransform();
    object.setWorldTransform(
        glide.steps == 0 ? glide.target
                         : btTransform(now.getRotation().slerp(glide.target.getRotation(), share),
                                       now.getOrigin().lerp(glide.target.getOrigin(), share)));
    world.setMoveDuration(object, glide.shareTime);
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
    // Bodies told to ignore this one must forget it: a later body could take its address.
    for (auto& other : bodies)
        if (!other->object->checkCollideWith(s.object.get()))
            other->object->setIgnoreCollisionCheck(s.object.get(), false);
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
    staticsChanged = true;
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
    RigidBody::Slot* owner = s.owner;
    const bool solidPart =
        owner && std::find(owner->solids.begin(), owner->solids.end(), &s) != owner->solids.end();
    // The old shape (and its mesh) may sit in a body's compound or in an
    // object: it is freed only once they hold the new one.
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

float PhysicsWorld::Impl::frictionOf(const Collider& c) const {
    if (std::isfinite(c.friction()) && c.friction() >= 0.0f) return c.friction();
    warn(c, "a friction below 0 or not finite is refused; it has the default 0.5");
    return 0.5f;
}

void PhysicsWorld::Impl::applyFriction(Collider::Slot& s) {
    if (s.object) {
        s.object->setFriction(frictionOf(*s.collider));
    } else if (s.owner && !s.owner->parts.empty() && s.owner->parts[0] == &s) {
        s.owner->object->setFriction(frictionOf(*s.collider));
    }
}

void PhysicsWorld::Impl::refreshOwnObject(Collider::Slot& s) {
    staticsChanged = true;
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
    o.setFriction(frictionOf(c));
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
    b.object->setFriction(parts.empty() ? 0.5f : frictionOf(*parts[0]->collider));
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
    } else {
        breakJointsOf(b);
        world.removeRigidBody(b.object.get());
    }
    b.inWorld = in;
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
                staticsChanged = true;
            }
        }
    }
}

// --- Impl: stepping ------------------------------------------------------------

void PhysicsWorld::Impl::refreshStatics() {
    if (!staticsChanged) return;
    staticsChanged = false;
    statics.clear();
    for (auto& c : colliders)
        if (c->inWorld && !c->owner) statics.push_back(c.get());
}

void PhysicsWorld::Impl::beginSteps(int steps) {
    // A pose set in a frame's update or animation is played in the next
    // frame's steps: the object moves through them in equal parts, so that it
    // pushes what it meets on the way. Its speed is that of the move as it was
    // made, over the frames since the last steps, when that is slower: a long
    // frame followed by a short one must not make it strike at many times its
    // speed. Moves made during the steps (in fixedUpdate) still act at once.
    if (steps <= 0) return;
    const Time& time = runtime.time();
    const double movedUntil = time.time() - time.deltaTime();
    const auto shareTime =
        static_cast<btScalar>(std::max(movedUntil - movesPlayedUntil, 0.0) / steps);
    movesPlayedUntil = movedUntil;
    for (auto& slot : bodies) {
        RigidBody::Slot& b = *slot;
        const Transform& t = b.body->object().transform();
        if (!b.inWorld || !b.body->isKinematic() || t.changeStamp() == b.stamp) continue;
        b.glide = {worldPose(t) * b.offset, steps, shareTime};
        b.stamp = t.changeStamp();
    }
    refreshStatics();
    for (Collider::Slot* slot : statics) {
        Collider::Slot& s = *slot;
        const Transform& t = s.sceneObject->transform();
        if (!s.stepped || t.changeStamp() == s.stamp || s.sceneObject->layer() != s.layer) continue;
        const btTransform before = s.object->getWorldTransform();
        if (!s.moving) {
            // First move of a static collider: from now on it is kinematic.
            s.moving = true;
            refreshOwnObject(s);
        }
        s.object->setWorldTransform(before);
        s.object->setInterpolationWorldTransform(before);
        s.glide = {colliderPose(s), steps, shareTime};
        s.stamp = t.changeStamp();
    }
}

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
            b.glide.steps = 0;
            placeBody(b, false);
        } else {
            if (b.glide.steps > 0) glideStep(*b.object, b.glide, world);
            for (Collider::Slot* t : b.triggers)
                if (t->object) t->object->setWorldTransform(ownPose(*t));
        }
    }
    refreshStatics();
    for (Collider::Slot* slot : statics) {
        Collider::Slot& s = *slot;
        const Transform& t = s.sceneObject->transform();
        if (s.sceneObject->layer() != s.layer) refreshOwnObject(s);
        const bool settled = std::exchange(s.stepped, true);
        if (t.changeStamp() == s.stamp) {
            if (s.glide.steps > 0) glideStep(*s.object, s.glide, world);
            continue;
        }
        s.stamp = t.changeStamp();
        s.glide.steps = 0;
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

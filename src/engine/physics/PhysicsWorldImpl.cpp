/*
 * Keeps Bullet's objects matched to the scene's bodies and colliders. Each component in the world
 * has a slot owned by a list here, and the two point at each other until removal or the world's
 * end. A solid collider under a body becomes part of that body's shape; a trigger, or a collider
 * without a body, is handled as an object of its own. Attaching chooses the owner and detaching
 * undoes it, so a change of owner is a detach followed by an attach.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cassert>

#include "engine/physics/BulletMath.h"

namespace crown::engine {

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                             btBroadphaseProxy* b) const {
    auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    // The flags of both sides are merged, so one side having a flag is enough. A kinematic body
    // against a bodiless solid passes the first test but fails the second, as neither is a trigger
    // or dynamic.
    const int flags = oa->getUserIndex2() | ob->getUserIndex2();
    // Two colliders without a body never meet; kinematic and static solids
    // pass through each other; everything else follows the layer matrix.
    if (!(flags & kMovesWithBody)) return false;
    if (!(flags & (kTriggerObject | kDynamicObject))) return false;
    return matrix->collide(oa->getUserIndex(), ob->getUserIndex());
}

PhysicsWorld::Impl::Impl(Runtime& runtime, const LayerMatrix& layerMatrix)
    : runtime(runtime), matrix(layerMatrix) {
    // The filter must point at this world's own copy of the matrix, so that later changes to layer
    // pairs reach it.
    filter.matrix = &matrix;
    broadphase.setMatrix(matrix);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    nearBoxes.registerWith(dispatcher);
    world.setGravity(btVector3(0.0f, -PhysicsWorld::kStandardGravity, 0.0f));
    // Static colliders keep their bounds; the few that move are updated where they move.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Joints go first because their constraints refer to the Bullet bodies freed later. Components
    // can outlive the world, so their slot and world pointers are cleared throughout.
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

namespace {

template <class T>
void insertInOrder(std::vector<T*>& list, T* item) {
    // The list stays sorted by `order` whatever sequence the colliders are attached in.
    auto at = std::upper_bound(list.begin(), list.end(), item,
                               [](T* a, T* b) { return a->order < b->order; });
    list.insert(at, item);
}

}  // namespace

RigidBody::Slot* PhysicsWorld::Impl::nearestBody(const Collider& collider) {
    // A mesh collider never joins a body, not even one on its own object.
    if (dynamic_cast<const MeshCollider*>(&collider)) return nullptr;
    // The search ends at the first body found going up. If that body has no slot the answer is
    // null, and a body higher up is not tried.
    for (const SceneObject* o = &collider.object(); o; o = o->parent())
        if (auto* body = o->get<RigidBody>()) return body->slot_;
    return nullptr;
}

void PhysicsWorld::Impl::add(RigidBody& body) {
    auto slot = std::make_unique<RigidBody::Slot>();
    RigidBody::Slot& s = *slot;
    s.body = &body;
    s.order = {body.object().id(), nextSequence++};
    // Bullet wants a mass and a shape at construction, so the body starts with mass 1 and the
    // slot's empty shape until the calls below set it up.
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
    // Colliders added earlier may now have this body as their nearest. It works only after slot_
    // is set, since nearestBody answers with that.
    reattachBelow(body.object());
}

void PhysicsWorld::Impl::remove(RigidBody::Slot& s) {
    RigidBody& body = *s.body;
    // Constraints hold references to the Bullet body, so they must go before it does.
    breakJointsOf(s);
    // Bodies told to ignore this one must forget it: a later body could take its address.
    for (auto& other : bodies)
        if (!other->object->checkCollideWith(s.object.get()))
            other->object->setIgnoreCollisionCheck(s.object.get(), false);
    setBodyInWorld(s, false);
    // Saved where add() reads them, so a body taken out and added again carries on at the same
    // velocity.
    body.initialVelocity_ = fromBullet(s.object->getLinearVelocity());
    body.initialAngularVelocity_ = fromBullet(s.object->getAngularVelocity());
    // Must be null before the colliders are attached again, or nearestBody would hand them back to
    // this slot.
    body.slot_ = nullptr;
    auto orphans = s.solids;
    orphans.insert(orphans.end(), s.triggers.begin(), s.triggers.end());
    s.solids.clear();
    s.triggers.clear();
    // The Bullet body must let go of the compound before it is freed on the next line.
    s.object->setCollisionShape(&s.empty);
    s.compound.reset();
    for (Collider::Slot* c : orphans) {
        // The owner is cleared by hand instead of through detach, which would alter or rebuild the
        // dying body's shape for each part.
        c->owner = nullptr;
        attach(*c);
    }
    // Erasing frees the slot, so `s` must not be used after this.
    [[maybe_unused]] const size_t removed =
        std::erase_if(bodies, [&](auto& b) { return b.get() == &s; });
    assert(removed == 1 && "a slot belongs to the world that removes it");
    sortWrites = true;
}

void PhysicsWorld::Impl::add(Collider& collider) {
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

void PhysicsWorld::Impl::remove(Collider::Slot& s) {
    detach(s);
    s.collider->slot_ = nullptr;
    [[maybe_unused]] const size_t removed =
        std::erase_if(colliders, [&](auto& c) { return c.get() == &s; });
    assert(removed == 1 && "a slot belongs to the world that removes it");
}

void PhysicsWorld::Impl::reattachBelow(SceneObject& root) {
    std::vector<SceneObject*> pending{&root};
    while (!pending.empty()) {
        SceneObject* o = pending.back();
        pending.pop_back();
        for (auto& c : o->components())
            if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->slot_) {
                Collider::Slot& s = *collider->slot_;
                // Colliders under a nested body keep that body as owner and are left alone, so
                // only those whose nearest body changed pay for the move.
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
        // The collider's pose as seen from the body: unrotated, with the body at x = 10 and the
        // collider at x = 12, it is x = 2.
        s.localPose = worldPose(s.owner->body->object().transform()).inverseTimes(colliderPose(s));
    }
    if (solidPart) {
        // Adding one part is tried first; the whole shape is rebuilt only when that is refused.
        if (!appendPart(*s.owner, s)) rebuildBody(*s.owner);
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
        // Both lists are searched because the trigger setting may have changed since attaching.
        // The part leaves `solids` before any rebuild, so the new shape does not include it.
        const bool solid = std::erase(owner->solids, &s) > 0;
        std::erase(owner->triggers, &s);
        if (solid && !dropPart(*owner, s)) rebuildBody(*owner);
    }
}

}  // namespace crown::engine

/*
 * Turns scene colliders and bodies into Bullet shapes and objects, and puts those objects where
 * the scene transforms say. A collider's sizes pass through makeShape; the result then either
 * joins its body's shape through rebuildBody, or goes onto an object of its own through
 * refreshOwnObject. Changes to a body's shape follow one order: out of the world, new shape, mass,
 * pose, back in. The slots carry the shared state: localPose and offset link the body's frame to
 * Bullet's, inWorld tells whether an object must be removed first, and the stamps let the stepping
 * code see later moves.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"

namespace crown::engine {

btTransform PhysicsWorld::Impl::colliderPose(const Collider::Slot& s) const {
    const Transform& t = s.collider->object().transform();
    btTransform pose = worldPose(t);
    // The centre is scaled here because the shapes have the scale in their sizes and the pose has
    // none. It is applied in the object's own axes: a centre of (0, 1, 0) under a scale of (1, 2,
    // 1) lies 2 along the object's rotated y axis.
    Vec3 centre = s.collider->center() * worldScale(t);
    return pose * btTransform(btQuaternion::getIdentity(), toBullet(centre));
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::makeShape(
    const Collider& c, std::unique_ptr<Collider::Slot::Mesh>& mesh) const {
    const Vec3 scale = worldScale(c.transform());
    // The finite test also turns away infinite sizes, which would pass a plain comparison with 0.
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    // The old data goes first, so the caller is left with mesh data only when a triangle mesh was
    // built.
    mesh.reset();
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        const float r = capsule->radius() * std::max(scale.x, scale.z);
        const float h = capsule->height() * scale.y;
        if (!positive(r) || !positive(h)) {
            c.warn(": a capsule needs a radius and a height above 0; it collides with nothing");
            return nullptr;
        }
        // Bullet's capsule height is the distance between the centres of the two caps, not the
        // full length. Radius 0.5 and height 2 give 1; a height of 0.8 would give -0.2 and is held
        // at 0, which makes a sphere of the radius.
        return std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
    }
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        const Vec3 half = box->size() * scale * 0.5f;
        if (!positive(half.x) || !positive(half.y) || !positive(half.z)) {
            c.warn(": a box needs a size above 0 on every axis; it collides with nothing");
            return nullptr;
        }
        return std::make_unique<btBoxShape>(toBullet(half));
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under a scale of
        // (1, 3, 2) becomes 1.5.
        const float r = sphere->radius() * std::max({scale.x, scale.y, scale.z});
        if (!positive(r)) {
            c.warn(": a sphere needs a radius above 0; it collides with nothing");
            return nullptr;
        }
        return std::make_unique<btSphereShape>(r);
    }
    if (auto* meshCollider = dynamic_cast<const MeshCollider*>(&c)) {
        const auto& vertices = meshCollider->vertices();
        const auto& triangles = meshCollider->triangles();
        // A mesh without triangles is not reported, unlike unusable data below.
        if (triangles.empty()) return nullptr;
        if (auto error = MeshCollider::check(vertices, triangles); !error.empty()) {
            c.warn(": " + error + "; it collides with nothing");
            return nullptr;
        }
        mesh = std::make_unique<Collider::Slot::Mesh>();
        for (Vec3 v : vertices) mesh->vertices.push_back(toBullet(v * scale));
        mesh->indices = triangles;
        // Bullet keeps these raw pointers and copies nothing, so both vectors must be complete
        // here and must not grow afterwards. Twelve indices make four triangles. The scale is
        // already in the copied vertices, so a change of scale needs a new shape.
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

// Membership is looked up in solids rather than parts, because a solid whose last shape was
// unusable is missing from parts and must still be able to come back.
void PhysicsWorld::Impl::rebuildShape(Collider::Slot& s) {
    RigidBody::Slot* owner = s.owner;
    const bool solidPart =
        owner && std::find(owner->solids.begin(), owner->solids.end(), &s) != owner->solids.end();
    // The old shape (and its mesh) may sit in a body's compound or in an
    // object: it is freed only once they hold the new one.
    auto oldMesh = std::move(s.mesh);
    // Declared after oldMesh and therefore destroyed before it: a mesh shape goes before the data
    // it points into.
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

// A Bullet object has one friction value, so a body takes that of its first part, as rebuildBody
// does. For a solid that is a later part, this changes nothing.
void PhysicsWorld::Impl::applyFriction(Collider::Slot& s) {
    if (s.object) {
        s.object->setFriction(s.collider->friction());
    } else if (s.owner && !s.owner->parts.empty() && s.owner->parts[0] == &s) {
        s.owner->object->setFriction(s.collider->friction());
    }
}

void PhysicsWorld::Impl::refreshOwnObject(Collider::Slot& s) {
    staticsChanged = true;
    // The object leaves the world before its shape and flags change: Bullet files it as static or
    // not when it is added, and removal clears the pairs found with the old shape.
    if (s.object && s.inWorld) world.removeRigidBody(s.object.get());
    s.inWorld = false;
    if (!s.shape) {
        // Forgetting the overlaps here means the next step reports no exit for them.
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
    // A mesh keeps its contact response even when marked as a trigger, and so does not get
    // kTriggerObject below either.
    if (c.isTrigger() && !dynamic_cast<MeshCollider*>(&c))
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Triggers that follow a body, and static colliders that have been moved,
    // are kinematic: Bullet gives them the velocity of their motion so that
    // they push what they meet.
    if (s.owner || s.moving)
        flags =
            (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.setFriction(c.friction());
    s.layer = c.object().layer();
    o.setUserIndex(s.layer);
    // kBodyObject stays unset, which tells colliderSlotAt to read the user pointer as a collider
    // slot.
    o.setUserIndex2((s.owner ? kMovesWithBody : 0) |
                    ((flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) ? kTriggerObject : 0));
    const btTransform pose = ownPose(s);
    o.setWorldTransform(pose);
    // With both poses equal, a kinematic object starts without velocity. Callers that want the
    // move to push put the earlier pose back after this call.
    o.setInterpolationWorldTransform(pose);
    s.stamp = c.transform().changeStamp();
    if (c.object().activeInHierarchy()) {
        world.addRigidBody(&o, -1, -1);
        // Bullet derives no velocity for a sleeping kinematic object. Forcing the state also ends
        // the sleep that Bullet gives static objects when they are added.
        if (flags & btCollisionObject::CF_KINEMATIC_OBJECT)
            o.forceActivationState(DISABLE_DEACTIVATION);
        s.inWorld = true;
    }
}

btTransform PhysicsWorld::Impl::ownPose(const Collider::Slot& s) const {
    if (!s.owner) return colliderPose(s);
    const RigidBody::Slot& b = *s.owner;
    // This starts from the simulated pose, not the scene transform. With the object at (0, 5, 0),
    // an offset of (0, 1, 0) and no rotation, the body frame is at (0, 4, 0), and a localPose of
    // (1, 0, 0) puts the trigger at (1, 4, 0).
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
    // Inactive solids and those without a shape are left out of parts but stay in solids, so a
    // later rebuild can take them up.
    for (Collider::Slot* c : b.solids)
        if (c->shape && c->collider->object().activeInHierarchy()) parts.push_back(c);
    b.parts = parts;
    b.compound.reset();
    btCollisionShape* shape = &b.empty;
    b.offset = btTransform::getIdentity();
    if (parts.size() == 1) {
        shape = parts[0]->shape.get();
        // Bullet turns a body about its object's origin, so a lone collider centred 1 above the
        // body puts the centre of mass there too.
        b.offset = parts[0]->localPose;
    } else if (parts.size() > 1) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (Collider::Slot* c : parts) b.compound->addChildShape(c->localPose, c->shape.get());
        shape = b.compound.get();
    }
    b.object->setCollisionShape(shape);
    applySweep(b);
    b.object->setFriction(parts.empty() ? 0.5f : parts[0]->collider->friction());
    // The mass comes after setCollisionShape, since the inertia is computed from the shape the
    // object holds.
    updateMass(b);
    // The offset may have changed, so the previous pose is in another frame; without the teleport
    // a kinematic body would get a velocity from that change.
    placeBody(b, true);
    if (wasInWorld) setBodyInWorld(b, true);
}

// The count also catches earlier solids that were left out: with two parts and four solids, 2 + 1
// is not 4, and the body is rebuilt. A body's second usable solid always takes that way, as there
// is no compound yet.
bool PhysicsWorld::Impl::appendPart(RigidBody::Slot& b, Collider::Slot& part) {
    // Every solid before this one is in the compound (rebuildBody keeps the
    // parts up to date), and this one comes last in creation order.
    if (!b.compound || b.parts.size() + 1 != b.solids.size() || b.solids.back() != &part ||
        !part.shape || !part.collider->object().activeInHierarchy())
        return false;
    // The same steps as rebuildBody, in the same order, so that the world
    // holds the body exactly as a rebuild would leave it.
    breakJointsOf(b);
    const bool wasInWorld = b.inWorld;
    if (wasInWorld) world.removeRigidBody(b.object.get());
    b.inWorld = false;
    // The new child gets the next index, matching its place in parts. The offset is already
    // identity and the first part still gives the friction, so neither is set again.
    b.compound->addChildShape(part.localPose, part.shape.get());
    b.parts.push_back(&part);
    updateMass(b);
    placeBody(b, true);
    if (wasInWorld) setBodyInWorld(b, true);
    return true;
}

bool PhysicsWorld::Impl::dropPart(RigidBody::Slot& b, Collider::Slot& part) {
    auto at = std::find(b.parts.begin(), b.parts.end(), &part);
    if (!b.compound || at == b.parts.end() || !b.body->object().beingDestroyed()) return false;
    // The child order changes (the last takes the leaving one's place), which
    // no step sees: the body leaves the world within the same destruction.
    breakJointsOf(b);
    const bool wasInWorld = b.inWorld;
    if (wasInWorld) world.removeRigidBody(b.object.get());
    b.inWorld = false;
    const auto index = at - b.parts.begin();
    // Bullet fills the gap with the last child, and parts must do the same to keep its indices:
    // taking B from A, B, C, D leaves A, D, C.
    b.compound->removeChildShapeByIndex(static_cast<int>(index));
    *at = b.parts.back();
    b.parts.pop_back();
    updateMass(b);
    placeBody(b, true);
    if (wasInWorld) setBodyInWorld(b, true);
    return true;
}

void PhysicsWorld::Impl::updateMass(RigidBody::Slot& b) {
    RigidBody& body = *b.body;
    btRigidBody& o = *b.object;
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body.isKinematic()) {
        // Setting a mass of 0 makes Bullet mark the object static, so the flags are written
        // afterwards to leave it kinematic alone.
        o.setMassProps(0.0f, btVector3(0, 0, 0));
        o.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = o.getCollisionShape();
        if (shape == &b.empty) {
            // No solid collider: the inertia of a ball of half a metre.
            inertia.setValue(0.1f, 0.1f, 0.1f);
            // For a solid ball, 2/5 of the squared radius is 0.4 * 0.25 = 0.1 per unit of mass; a
            // mass of 3 gives 0.3 on each axis.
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
        // Zero gravity alone would not last: Bullet gives a dynamic body the world's gravity
        // whenever it is added, unless this flag is set.
        o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        o.setGravity(btVector3(0, 0, 0));
    }
    // Bullet scales velocity by (1 - damping)^dt each step; this damping
    // makes that exp(-drag * dt).
    o.setDamping(1.0f - std::exp(-body.drag()), 1.0f - std::exp(-body.angularDrag_));
    applySweep(b);
    // A sleeping body would not respond to new settings such as gravity until something woke it.
    o.activate(true);
}

void PhysicsWorld::Impl::applySweep(RigidBody::Slot& b) {
    DynamicsWorld::setSweep(*b.object, b.body->sweep());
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
    // Triggers come after the body because ownPose reads the pose just given to its object.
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
            // A body that was kinematic before would otherwise never sleep; Bullet's plain setter
            // does not leave this state, so it is forced.
            b.object->forceActivationState(ACTIVE_TAG);
        }
    } else {
        // Constraints refer to the body's object, so they are taken apart while it is still in the
        // world.
        breakJointsOf(b);
        world.removeRigidBody(b.object.get());
    }
    b.inWorld = in;
}

void PhysicsWorld::Impl::setActive(SceneObject& object, bool active) {
    // Bodies go first: rebuildBody returns a body to the world only if it was there, and triggers
    // take their pose from the body's object. Only this object's own components are handled, not
    // its children's.
    for (auto& c : object.components()) {
        if (auto* body = dynamic_cast<RigidBody*>(c.get()); body && body->slot_) {
            RigidBody::Slot& b = *body->slot_;
            // Moves made while inactive count as placement, not as motion that pushes.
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
                // The list of statics holds only colliders in the world, so it has to be gathered
                // again.
                staticsChanged = true;
            }
        }
    }
}

}  // namespace crown::engine

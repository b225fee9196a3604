#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"

namespace crown::engine {

namespace {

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
        broadphase.setMatrix(matrix);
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
    collectImpacts();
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

namespace {
// The body behind a Bullet object, when it reports impacts.
RigidBody::Slot* reporterOf(const btCollisionObject* object) {
    if (!(object->getUserIndex2() & kBodyObject)) return nullptr;
    auto* slot = static_cast<RigidBody::Slot*>(object->getUserPointer());
    return slot->body->reportImpulse() > 0.0f ? slot : nullptr;
}
}  // namespace

void PhysicsWorld::Impl::collectImpacts() {
    std::vector<ImpactSum>& sums = impactSums;
    sums.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* objects[2] = {m->getBody0(), m->getBody1()};
        if ((objects[0]->getUserIndex2() | objects[1]->getUserIndex2()) & kTriggerObject) continue;
        // A pair that sleeps was not solved: its impulses are an older step's.
        if (!objects[0]->isActive() && !objects[1]->isActive()) continue;
        RigidBody::Slot* reporters[2] = {reporterOf(objects[0]), reporterOf(objects[1])};
        if (!reporters[0] && !reporters[1]) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            const btScalar impulse = point.getAppliedImpulse();
            if (!(impulse > 0.0f)) continue;
            const int parts[2] = {point.m_index0, point.m_index1};
            for (int side = 0; side < 2; ++side) {
                if (!reporters[side]) continue;
                Collider::Slot* self = colliderSlotAt(objects[side], parts[side]);
                Collider::Slot* other = colliderSlotAt(objects[1 - side], parts[1 - side]);
                if (!self || !other) continue;
                // The normal on body 1 points toward body 0: it pushes body 0 along it.
                const btVector3 push = side == 0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
                auto sum = std::find_if(sums.begin(), sums.end(), [&](const ImpactSum& s) {
                    return s.self == self && s.other == other;
                });
                if (sum == sums.end())
                    sum = sums.insert(sums.end(), {reporters[side], self, other, btVector3(0, 0, 0),
                                                   btVector3(0, 0, 0), 0.0f});
                sum->weightedPoint += point.getPositionWorldOnB() * impulse;
                sum->push += push * impulse;
                sum->impulse += impulse;
            }
        }
    }
    std::erase_if(sums,
                  [](const ImpactSum& s) { return s.impulse < s.body->body->reportImpulse(); });
    std::sort(sums.begin(), sums.end(), [](const ImpactSum& a, const ImpactSum& b) {
        if (a.body->order != b.body->order) return a.body->order < b.body->order;
        if (a.self->order != b.self->order) return a.self->order < b.self->order;
        return a.other->order < b.other->order;
    });
    auto ref = [](Collider::Slot* s) { return s->collider->object().ref(s->collider); };
    for (const ImpactSum& s : sums) {
        const btVector3 push = s.push.fuzzyZero() ? btVector3(0, 1, 0) : s.push.normalized();
        impacts.push_back({s.body->body->object().ref(s.body->body), ref(s.self), ref(s.other),
                           fromBullet(s.weightedPoint / s.impulse), fromBullet(push),
                           static_cast<float>(s.impulse)});
    }
}

void PhysicsWorld::Impl::dropOverlaps(const Collider::Slot& s) {
    std::erase_if(overlaps, [&](const Overlap& o) { return o.a == &s || o.b == &s; });
}

}  // namespace crown::engine

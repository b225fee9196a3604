#include "engine/physics/DynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/IslandSolver.h"

namespace crown::engine {

namespace {

// Motion along a surface's normal that the discrete contacts catch on their
// own (they see surfaces a few centimetres away); only faster approaches sweep.
constexpr btScalar kCloseEnough = 0.02f;
// A body moving less than this share of its smallest size in a step can
// neither pass through a surface nor end the step deep in it: a runner's
// capsule (0.7 m across) sinks no more than 4.4 cm into what it lands on.
constexpr btScalar kSweepShare = 1.0f / 16.0f;
// How near a contact on a box must lie to two faces to count as on their edge.
constexpr btScalar kEdge = 0.05f;
// How far two faces may lie apart and still count as one surface.
constexpr btScalar kCoplanar = 0.01f;
// A support within this of a body holds it up.
constexpr btScalar kSupportGap = 0.01f;
// Outward speed relative to a support that is left over from pushing a body
// out of it, not motion of its own.
constexpr btScalar kRestingSpeed = 0.01f;

bool isStaticBox(const btCollisionObject& o) {
    return o.isStaticObject() && o.hasContactResponse() &&
           o.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

btVector3 halfExtents(const btCollisionObject& box) {
    return static_cast<const btBoxShape*>(box.getCollisionShape())->getHalfExtentsWithMargin();
}

// What a body moving by `motion` would run into among static and kinematic
// objects it collides with, passing over surfaces it only grazes.
struct AheadCallback : btCollisionWorld::ClosestConvexResultCallback {
    using Touches = std::pair<std::vector<DynamicsWorld::Touch>::const_iterator,
                              std::vector<DynamicsWorld::Touch>::const_iterator>;

    AheadCallback(btRigidBody& me, const btVector3& motion, btOverlappingPairCache& pairs,
                  btDispatcher& dispatcher, Touches touching)
        : ClosestConvexResultCallback(me.getWorldTransform().getOrigin(),
                                      me.getWorldTransform().getOrigin() + motion),
          me(me),
          motion(motion),
          pairs(pairs),
          dispatcher(dispatcher),
          touching(touching) {
        m_collisionFilterGroup = me.getBroadphaseHandle()->m_collisionFilterGroup;
        m_collisionFilterMask = me.getBroadphaseHandle()->m_collisionFilterMask;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == &me || !other->isStaticOrKinematicObject() || !other->hasContactResponse())
            return false;
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        // A convex object the body touches and moves along, or away from,
        // has no other face it could run into within the step.
        for (auto t = touching.first; t != touching.second; ++t)
            if (t->other == other && t->normal.dot(motion) >= -kCloseEnough) return false;
        if (!pairs.needsBroadphaseCollision(proxy, me.getBroadphaseHandle())) return false;
        return dispatcher.needsCollision(&me, other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        if (n.dot(motion) >= -kCloseEnough) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

    btRigidBody& me;
    btVector3 motion;
    btOverlappingPairCache& pairs;
    btDispatcher& dispatcher;
    Touches touching;
};

// Hands each object whose bounds the swept shape's path crosses to `ahead`,
// as Bullet's convexSweepTest does, outside the crowd's tree: a sweep looks
// for static and kinematic objects only.
struct SweepPath : btBroadphaseRayCallback {
    SweepPath(const btConvexShape& shape, const btTransform& from, const btTransform& to,
              AheadCallback& ahead)
        : shape(shape), from(from), to(to), ahead(ahead) {
        const btVector3 path = to.getOrigin() - from.getOrigin();
        const btVector3 direction = path.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = direction.dot(path);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (ahead.m_closestHitFraction == 0.0f) return false;
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (ahead.needsCollision(other->getBroadphaseHandle()))
            btCollisionWorld::objectQuerySingle(&shape, from, to, other, other->getCollisionShape(),
                                                other->getWorldTransform(), ahead, 0.0f);
        return true;
    }

    const btConvexShape& shape;
    const btTransform& from;
    const btTransform& to;
    AheadCallback& ahead;
};

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, SplitBroadphase* broadphase,
                             btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration),
      broadphase_(*broadphase) {
    // Pushing out of a penetration of any depth moves the body without giving
    // it a speed: otherwise a body that sank a millimetre leaves with a little
    // upward speed, and one that rests on the ground looks as if it rose.
    getSolverInfo().m_splitImpulsePenetrationThreshold = BT_LARGE_FLOAT;
    // A body's motion threshold says when sweepAhead sweeps it; Bullet's own
    // clamping of fast motion (a sphere swept round the centre) stays off.
    getDispatchInfo().m_useContinuous = false;
    // Bullet's default is 10: over a race the puppets' parts stray from their
    // pose and their joints gap as much with 6 (docs/performance.md), and the
    // solver is most of a step. With 5 a hard-kicked joint opens past 2 cm.
    getSolverInfo().m_numIterations = 6;
}

void DynamicsWorld::setSweep(btRigidBody& body, Sweep sweep) {
    btScalar threshold = 0.0f;
    const btCollisionShape* shape = body.getCollisionShape();
    if (sweep == Sweep::Always) {
        threshold = kCloseEnough;
    } else if (sweep == Sweep::WhenFast && shape->isConvex()) {
        btVector3 low, high;
        shape->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 size = high - low;
        threshold = std::max(kCloseEnough, kSweepShare * size[size.minAxis()]);
    }
    body.setCcdMotionThreshold(threshold);
}

void DynamicsWorld::step(btScalar dt) {
    stepSimulation(dt, 0);
    // Moves are for this step only, also if Bullet skipped it (a step of no time).
    slowMoves_.clear();
    settleRestingBodies();
}

void DynamicsWorld::setMoveDuration(btRigidBody& body, btScalar duration) {
    slowMoves_.push_back({&body, duration});
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // Bullet derives a kinematic object's velocity from its move over the step.
    btDiscreteDynamicsWorld::saveKinematicState(timeStep);
    for (const SlowMove& m : slowMoves_) {
        if (!m.body->isKinematicObject() || !(m.duration > timeStep)) continue;
        const btScalar pace = timeStep / m.duration;
        m.body->setLinearVelocity(m.body->getLinearVelocity() * pace);
        m.body->setAngularVelocity(m.body->getAngularVelocity() * pace);
        m.body->setInterpolationLinearVelocity(m.body->getLinearVelocity());
        m.body->setInterpolationAngularVelocity(m.body->getAngularVelocity());
    }
    slowMoves_.clear();
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    releasePredictiveContacts();
    touches_.clear();
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
        const btPersistentManifold& m = *m_dispatcher1->getManifoldByIndexInternal(i);
        for (int side = 0; side < 2; ++side) {
            const btCollisionObject* body = side == 0 ? m.getBody0() : m.getBody1();
            const btCollisionObject* other = side == 0 ? m.getBody1() : m.getBody0();
            if (body->isStaticOrKinematicObject() || !other->isStaticOrKinematicObject() ||
                !other->getCollisionShape()->isConvex())
                continue;
            for (int p = 0; p < m.getNumContacts(); ++p) {
                const btManifoldPoint& point = m.getContactPoint(p);
                if (point.getDistance() > kSupportGap) continue;
                const btVector3 n = side == 0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
                touches_.push_back({body, other, n});
                break;
            }
        }
    }
    std::sort(touches_.begin(), touches_.end());
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        sweepAhead(*m_nonStaticRigidBodies[i], timeStep);
}

void DynamicsWorld::sweepAhead(btRigidBody& body, btScalar timeStep) {
    if (!body.isActive() || body.isStaticOrKinematicObject()) return;
    if (body.getCcdMotionThreshold() <= 0.0f) return;
    const btCollisionShape* shape = body.getCollisionShape();
    if (!shape->isConvex()) return;
    // The solver adds this step's forces (gravity among them) before it moves the body.
    const btVector3 velocity =
        body.getLinearVelocity() + body.getTotalForce() * body.getInvMass() * timeStep;
    const btVector3 motion = velocity * timeStep;
    if (motion.length2() <= body.getCcdSquareMotionThreshold()) return;
    const btTransform& from = body.getWorldTransform();
    btTransform to = from;
    to.setOrigin(from.getOrigin() + motion);
    const Touch key{&body, nullptr, btVector3(0, 0, 0)};
    AheadCallback ahead(body, motion, *getBroadphase()->getOverlappingPairCache(), *getDispatcher(),
                        std::equal_range(touches_.begin(), touches_.end(), key));
    const auto& convex = *static_cast<const btConvexShape*>(shape);
    btVector3 low, high;
    convex.getAabb(btTransform(from.getBasis()), low, high);
    SweepPath path(convex, from, to, ahead);
    broadphase_.rayTestOutsideCrowd(from.getOrigin(), to.getOrigin(), path, low, high);
    if (!ahead.hasHit()) return;

    // A contact between the body's point that will touch and the surface,
    // as far apart along the normal as the sweep found: the solver lets the
    // body close that gap in this step and no more.
    const btCollisionObject& other = *ahead.m_hitCollisionObject;
    const btVector3 normal = ahead.m_hitNormalWorld.normalized();
    const btVector3 travel = motion * ahead.m_closestHitFraction;
    const btVector3 onOther = ahead.m_hitPointWorld;
    const btVector3 onBody = onOther - travel;
    btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&body, &other);
    m_predictiveManifolds.push_back(manifold);
    btManifoldPoint point(from.invXform(onBody), other.getWorldTransform().invXform(onOther),
                          normal, -travel.dot(normal));
    btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
    added.m_combinedRestitution = 0.0f;
    added.m_combinedFriction = gCalculateCombinedFrictionCallback(&body, &other);
    added.m_positionWorldOnA = onBody;
    added.m_positionWorldOnB = onOther;
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i)
        smoothSeams(*m_dispatcher1->getManifoldByIndexInternal(i));
    // Bullet's own solveConstraints, with an island callback that finds each
    // island's joints without looking through all of them.
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    IslandSolver::sortByIsland(m_sortedConstraints);
    IslandSolver islands(*m_constraintSolver, info, *m_dispatcher1, m_sortedConstraints);
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
    m_islandManager->buildAndProcessIslands(m_dispatcher1, this, &islands);
    islands.flush();
    m_constraintSolver->allSolved(info, m_debugDrawer);
}

void DynamicsWorld::smoothSeams(btPersistentManifold& manifold) {
    const btCollisionObject* box = manifold.getBody1();
    bool boxIsB = true;
    if (!isStaticBox(*box)) {
        box = manifold.getBody0();
        boxIsB = false;
        if (!isStaticBox(*box)) return;
    }
    const btTransform& pose = box->getWorldTransform();
    const btVector3 half = halfExtents(*box);

    // Whether `point` lies on a face of another static box with this outward normal.
    // The candidates are the boxes whose bounds reach the point, found in the
    // broadphase rather than by a scan of the world, so that a contact costs
    // what lies around it, not what the scene holds.
    struct OnFace : btBroadphaseAabbCallback {
        const btCollisionObject* box;
        btVector3 point, normal;
        bool found = false;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto& o = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (found || &o == box || !isStaticBox(o)) return true;
            const btVector3 q = o.getWorldTransform().invXform(point);
            const btVector3 n = o.getWorldTransform().getBasis().transpose() * normal;
            const btVector3 h = halfExtents(o);
            const int axis = n.closestAxis();
            if (std::abs(n[axis]) < 0.999f) return true;
            if (std::abs(q[axis] - std::copysign(h[axis], n[axis])) > kCoplanar) return true;
            bool inside = true;
            for (int j = 0; j < 3; ++j)
                if (j != axis && std::abs(q[j]) > h[j] + kCoplanar) inside = false;
            found = inside;
            return true;
        }
    };
    auto onNeighbourFace = [&](const btVector3& point, const btVector3& normal) {
        OnFace test;
        test.box = box;
        test.point = point;
        test.normal = normal;
        // A box's bounds hold it; the point may lie kCoplanar outside it along
        // each of the box's axes, which is at most sqrt(3) kCoplanar along a world axis.
        const btVector3 reach(2 * kCoplanar, 2 * kCoplanar, 2 * kCoplanar);
        broadphase_.aabbTest(point - reach, point + reach, test);
        return test.found;
    };

    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        btManifoldPoint& point = manifold.getContactPoint(p);
        const btVector3 local =
            pose.invXform(boxIsB ? point.m_positionWorldOnB : point.m_positionWorldOnA);
        int near[3], count = 0;
        for (int i = 0; i < 3; ++i)
            if (std::abs(local[i]) > half[i] - kEdge) near[count++] = i;
        if (count < 2) continue;
        // The box's normal towards the other body, as the contact has it now.
        const btVector3 current = boxIsB ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        int face = -1;
        btScalar faceAgreement = -2.0f;
        for (int f = 0; f < count; ++f) {
            const int i = near[f];
            btVector3 normal(0, 0, 0);
            normal[i] = std::copysign(btScalar(1), local[i]);
            const btVector3 worldNormal = pose.getBasis() * normal;
            // The face carries on past each edge it shares with the other near faces.
            bool continues = true;
            for (int g = 0; g < count && continues; ++g) {
                if (g == f) continue;
                const int j = near[g];
                btVector3 beyond = local;
                beyond[i] = std::copysign(half[i], local[i]);
                beyond[j] = std::copysign(half[j] + kEdge, local[j]);
                continues = onNeighbourFace(pose * beyond, worldNormal);
            }
            const btScalar agreement = worldNormal.dot(current);
            if (continues && agreement > faceAgreement) face = i, faceAgreement = agreement;
        }
        if (face < 0) continue;
        btVector3 normal(0, 0, 0);
        normal[face] = std::copysign(btScalar(1), local[face]);
        const btVector3 n = pose.getBasis() * normal;
        btVector3 onPlane(0, 0, 0);
        onPlane[face] = normal[face] * half[face];
        const btVector3 planePoint = pose * onPlane;
        // The other body's point stays; the box's point moves onto the face.
        const btVector3 onOther = boxIsB ? point.m_positionWorldOnA : point.m_positionWorldOnB;
        const btScalar distance = (onOther - planePoint).dot(n);
        const btVector3 onBox = onOther - n * distance;
        point.m_distance1 = distance;
        if (boxIsB) {
            point.m_normalWorldOnB = n;
            point.m_positionWorldOnB = onBox;
            point.m_localPointB = pose.invXform(onBox);
        } else {
            point.m_normalWorldOnB = -n;
            point.m_positionWorldOnA = onBox;
            point.m_localPointA = pose.invXform(onBox);
        }
    }
}

void DynamicsWorld::settleRestingBodies() {
    const btVector3 up = m_gravity.length2() > 0.0f ? -m_gravity.normalized() : btVector3(0, 1, 0);
    std::vector<Support>& supports = supports_;
    supports.clear();
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
        btPersistentManifold& m = *m_dispatcher1->getManifoldByIndexInternal(i);
        for (int side = 0; side < 2; ++side) {
            btRigidBody* body = btRigidBody::upcast(
                const_cast<btCollisionObject*>(side == 0 ? m.getBody0() : m.getBody1()));
            const btCollisionObject* other = side == 0 ? m.getBody1() : m.getBody0();
            if (!body || body->isStaticOrKinematicObject() || !other->hasContactResponse())
                continue;
            for (int p = 0; p < m.getNumContacts(); ++p) {
                const btManifoldPoint& point = m.getContactPoint(p);
                // The other side's normal towards this body.
                const btVector3 n = side == 0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
                if (point.getDistance() > kSupportGap || n.dot(up) < 0.7f) continue;
                btScalar speed = 0.0f;
                if (const btRigidBody* support = btRigidBody::upcast(other)) {
                    const btVector3 at =
                        side == 0 ? point.m_positionWorldOnB : point.m_positionWorldOnA;
                    speed =
                        support->getVelocityInLocalPoint(at - support->getCenterOfMassPosition())
                            .dot(up);
                }
                auto found = std::find_if(supports.begin(), supports.end(),
                                          [&](const Support& s) { return s.body == body; });
                if (found == supports.end()) {
                    supports.push_back({body, speed});
                } else {
                    found->speed = std::max(found->speed, speed);
                }
            }
        }
    }
    for (const Support& s : supports) {
        const btVector3 v = s.body->getLinearVelocity();
        const btScalar rising = v.dot(up) - s.speed;
        if (rising > 0.0f && rising < kRestingSpeed) s.body->setLinearVelocity(v - up * rising);
    }
}

}  // namespace crown::engine

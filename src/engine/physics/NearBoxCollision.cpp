/*
 * Works out capsule and box contacts by handing Bullet's convex test a small temporary box in
 * place of a long one. The dispatcher asks the create function for an algorithm per pair; each
 * collision pass then measures the other shape in the box's frame, cuts the box on each axis and
 * delegates to the convex algorithm held inside. That inner algorithm keeps the contact manifold
 * between passes, while the cut box lives for one pass only. The algorithms share the creator's
 * penetration solver, so the creator must outlive them.
 */
#include "engine/physics/NearBoxCollision.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <algorithm>
#include <new>

namespace crown::engine {

namespace {

// How far around the capsule the box is kept: well beyond any contact or
// penetration a step can produce, so that no cut face is ever the nearest.
constexpr btScalar kReach = 1.0f;

class NearBoxAlgorithm : public btCollisionAlgorithm {
public:
    // The 0 turns off Bullet's extra perturbed passes for gathering contact points, which leaves
    // the threshold of 3 points without effect.
    NearBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                     const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                     btConvexPenetrationDepthSolver* penetration)
        : btCollisionAlgorithm(info),
          convex_(info.m_manifold, info, body0, body1, penetration, 0, 3) {}

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override {
        // Both orders are registered, so the box can be either body. The order is kept when
        // delegating, because the result's manifold is tied to it.
        const bool boxFirst = body0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* boxWrap = boxFirst ? body0 : body1;
        const btCollisionObjectWrapper* otherWrap = boxFirst ? body1 : body0;
        const auto& box = *static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        const btTransform& boxPose = boxWrap->getWorldTransform();
        const btVector3 half = box.getHalfExtentsWithMargin();

        // The other shape's bounds in the box's frame, widened by the reach.
        btVector3 lo, hi;
        otherWrap->getCollisionShape()->getAabb(
            boxPose.inverseTimes(otherWrap->getWorldTransform()), lo, hi);
        btVector3 cutLo, cutHi;
        bool cut = false;
        for (int i = 0; i < 3; ++i) {
            // With half = 1000 and the capsule spanning 299.5 to 300.5, the slice runs from 298.5
            // to 301.5. With half = 0.5 and the capsule at -0.3 to 0.3 it stays -0.5 to 0.5,
            // uncut.
            cutLo[i] = std::max(-half[i], lo[i] - kReach);
            cutHi[i] = std::min(half[i], hi[i] + kReach);
            // The range turns inside out when the capsule is more than the reach beyond a face.
            // With half = 10 and the capsule at 12 to 13 it would be 11 to 10; the slice becomes 8
            // to 10, so the face toward the capsule stays in its true place.
            if (cutLo[i] > cutHi[i]) {
                // Out of reach on this axis: keep the slice at the nearer end.
                const btScalar depth = std::min(2.0f * kReach, 2.0f * half[i]);
                if (lo[i] > half[i]) {
                    cutLo[i] = half[i] - depth, cutHi[i] = half[i];
                } else {
                    cutLo[i] = -half[i], cutHi[i] = -half[i] + depth;
                }
            }
            cut = cut || cutLo[i] > -half[i] || cutHi[i] < half[i];
        }
        if (!cut) {
            convex_.processCollision(body0, body1, dispatchInfo, result);
            return;
        }
        btBoxShape near((cutHi - cutLo) * 0.5f);
        // Bullet gives a thin box a smaller margin to suit its size; taking the lesser of the two
        // fits the slice and never exceeds the full box's margin.
        near.setMargin(std::min(box.getMargin(), near.getMargin()));
        // The slice is centred on its own middle: 298.5 to 301.5 becomes a half size of 1.5,
        // shifted 300 along the box's own axis.
        const btTransform nearPose =
            boxPose * btTransform(btQuaternion::getIdentity(), (cutHi + cutLo) * 0.5f);
        // The wrapper still names the real collision object, so contacts are recorded against it
        // and not against the slice.
        btCollisionObjectWrapper nearWrap(boxWrap->m_parent, &near, boxWrap->getCollisionObject(),
                                          nearPose, boxWrap->m_partId, boxWrap->m_index);
        if (boxFirst) {
            convex_.processCollision(&nearWrap, body1, dispatchInfo, result);
        } else {
            convex_.processCollision(body0, &nearWrap, dispatchInfo, result);
        }
    }

    // This takes the bodies as they are; no slice is cut here.
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& dispatchInfo,
                                   btManifoldResult* result) override {
        return convex_.calculateTimeOfImpact(body0, body1, dispatchInfo, result);
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        convex_.getAllContactManifolds(manifolds);
    }

private:
    btConvexConvexAlgorithm convex_;
};

}  // namespace

btCollisionAlgorithm* NearBoxCollision::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    // Larger than the dispatcher's pooled algorithms: the dispatcher frees
    // memory that is not from its pool with btAlignedFree.
    void* memory = btAlignedAlloc(sizeof(NearBoxAlgorithm), 16);
    return new (memory) NearBoxAlgorithm(info, body0, body1, &penetration_);
}

void NearBoxCollision::registerWith(btCollisionDispatcher& dispatcher) {
    // The dispatcher keeps a plain pointer to this object, which must stay alive while pairs are
    // still being created.
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, this);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, this);
}

}  // namespace crown::engine

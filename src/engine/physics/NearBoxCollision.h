#pragma once
// Contacts between a capsule and a box, worked out against the part of the
// box near the capsule. Bullet's general convex test loses its way against a
// box hundreds of metres long (a runner sinks through a 2000 m ground box);
// the box cut down to the capsule's surroundings has the same surface there
// and sizes it handles well. engine/physics only.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <btBulletCollisionCommon.h>

namespace crown::engine {

class NearBoxCollision : public btCollisionAlgorithmCreateFunc {
public:
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

    // Makes the dispatcher use it for capsule and box pairs, in either order.
    void registerWith(btCollisionDispatcher& dispatcher);

private:
    btGjkEpaPenetrationDepthSolver penetration_;
};

}  // namespace crown::engine

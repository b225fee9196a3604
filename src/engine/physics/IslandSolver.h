#pragma once
// Hands the constraint solver the world's islands as Bullet's own discrete
// world does (islands gathered into batches of at least the solver info's
// minimum batch size, each with its joints), finding an island's joints by
// binary search in the joints sorted by island: Bullet looks through every
// joint for each island, which grows with the square of a crowd of puppets.
// engine/physics only.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace crown::engine {

class IslandSolver : public btSimulationIslandManager::IslandCallback {
public:
    // `joints` is sorted with sortByIsland and outlives the solve.
    IslandSolver(btConstraintSolver& solver, btContactSolverInfo& info, btDispatcher& dispatcher,
                 btAlignedObjectArray<btTypedConstraint*>& joints);

    static void sortByIsland(btAlignedObjectArray<btTypedConstraint*>& joints);

    void processIsland(btCollisionObject** bodies, int bodyCount, btPersistentManifold** manifolds,
                       int manifoldCount, int island) override;
    // Solves what is still batched.
    void flush();

private:
    btConstraintSolver& solver_;
    btContactSolverInfo& info_;
    btDispatcher& dispatcher_;
    btAlignedObjectArray<btTypedConstraint*>& joints_;
    btAlignedObjectArray<btCollisionObject*> bodies_;
    btAlignedObjectArray<btPersistentManifold*> manifolds_;
    btAlignedObjectArray<btTypedConstraint*> batchJoints_;
};

}  // namespace crown::engine

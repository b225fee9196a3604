/*
 * Passes simulation islands to a constraint solver, each with the joints that belong to it. The
 * joint array must be sorted by island once the island tags are final and before the first island
 * arrives, because each lookup is a binary search over it. Small islands gather in shared arrays
 * until they exceed the minimum batch size, so a last flush is needed after the final island.
 */
#include "engine/physics/IslandSolver.h"

#include <algorithm>

namespace crown::engine {

namespace {

// A static or kinematic body carries a negative tag, so the other body decides: tags -1 and 4 give
// 4.
int islandOf(const btTypedConstraint* joint) {
    const btCollisionObject& a = joint->getRigidBodyA();
    const btCollisionObject& b = joint->getRigidBodyB();
    return a.getIslandTag() >= 0 ? a.getIslandTag() : b.getIslandTag();
}

// Bullet's own order of the joints (its quick sort on the island), so that
// the solver sees them as it always did.
struct ByIsland {
    bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const {
        return islandOf(a) < islandOf(b);
    }
};

}  // namespace

IslandSolver::IslandSolver(btConstraintSolver& solver, btContactSolverInfo& info,
                           btDispatcher& dispatcher,
                           btAlignedObjectArray<btTypedConstraint*>& joints)
    : solver_(solver), info_(info), dispatcher_(dispatcher), joints_(joints) {}

void IslandSolver::sortByIsland(btAlignedObjectArray<btTypedConstraint*>& joints) {
    joints.quickSort(ByIsland());
}

void IslandSolver::processIsland(btCollisionObject** bodies, int bodyCount,
                                 btPersistentManifold** manifolds, int manifoldCount, int island) {
    // Indexing an empty array is invalid, so no joints means a null range of length zero.
    btTypedConstraint** all = joints_.size() ? &joints_[0] : nullptr;
    btTypedConstraint** end = all + joints_.size();
    if (island < 0) {
        // Islands not split: everything at once.
        solver_.solveGroup(bodies, bodyCount, manifolds, manifoldCount, all, joints_.size(), info_,
                           nullptr, &dispatcher_);
        return;
    }
    auto before = [](const btTypedConstraint* j, int id) { return islandOf(j) < id; };
    // With joints in islands 0, 0, 2, 2, 5, island 2 gives first = 1 past the zeros and two
    // joints; island 3 stops at the 5 and gets none.
    btTypedConstraint** first = std::lower_bound(all, end, island, before);
    btTypedConstraint** last = first;
    while (last != end && islandOf(*last) == island) ++last;
    const int jointCount = static_cast<int>(last - first);
    if (info_.m_minimumSolverBatchSize <= 1) {
        solver_.solveGroup(bodies, bodyCount, manifolds, manifoldCount, first, jointCount, info_,
                           nullptr, &dispatcher_);
        return;
    }
    // The pointers are copied because Bullet's island manager refills its body array for the next
    // island.
    for (int i = 0; i < bodyCount; ++i) bodies_.push_back(bodies[i]);
    for (int i = 0; i < manifoldCount; ++i) manifolds_.push_back(manifolds[i]);
    for (int i = 0; i < jointCount; ++i) batchJoints_.push_back(first[i]);
    // Bodies don't count. With a minimum of 128, 100 manifolds and 28 joints still wait; one more
    // joint solves the batch.
    if (batchJoints_.size() + manifolds_.size() > info_.m_minimumSolverBatchSize) flush();
}

void IslandSolver::flush() {
    solver_.solveGroup(bodies_.size() ? &bodies_[0] : nullptr, bodies_.size(),
                       manifolds_.size() ? &manifolds_[0] : nullptr, manifolds_.size(),
                       batchJoints_.size() ? &batchJoints_[0] : nullptr, batchJoints_.size(), info_,
                       nullptr, &dispatcher_);
    // Resizing to zero keeps the capacity, so later batches rarely allocate.
    bodies_.resize(0);
    manifolds_.resize(0);
    batchJoints_.resize(0);
}

}  // namespace crown::engine

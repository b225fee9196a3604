#pragma once
// Bullet's discrete dynamics world with the changes that keep a runner on its
// feet. engine/physics only.
//
// - A body that moves far in a step for its size (or a small fast one marked
//   to sweep always) sweeps its own shape along the motion (past a convex
//   object it rests on and moves along, such as its ground); what it would
//   hit becomes a speculative contact, so it stops at the surface instead of
//   ending the step deep inside it (landings at 25 m/s). A body marked never
//   to sweep (a puppet part held to its animation) is not swept.
// - A contact on the edge of a static box, where a coplanar face of another
//   static box carries the surface on, takes the face's normal: a body runs
//   over the seam between two ground boxes as over one box.
// - Contacts push a body out of what it sank into without leaving it an
//   outward speed, and a body resting on a support ends the step no faster
//   away from it than the support itself moves: a runner standing on the
//   ground never counts as rising.
// - A kinematic object whose move into this step's pose took longer than the
//   step (made in a long frame and played in a short one) shows the solver
//   the speed of that move, not the move over one step: what it pushes gets
//   no more speed than the object really has.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SplitBroadphase.h"

namespace crown::engine {

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, SplitBroadphase* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration);

    // Steps once (no substeps) and settles resting bodies afterwards.
    void step(btScalar dt);
    // The kinematic `body` took `duration` of game time to make the move it
    // makes in the next step; unset, a move takes the step.
    void setMoveDuration(btRigidBody& body, btScalar duration);
    // How far a step must move `body` before it is swept, from its shape as
    // it is now; again after the shape changes.
    static void setSweep(btRigidBody& body, Sweep sweep);

protected:
    void saveKinematicState(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
    void solveConstraints(btContactSolverInfo& info) override;

public:
    // A convex static or kinematic object a body touched in the last step,
    // with the object's normal towards the body.
    struct Touch {
        const btCollisionObject* body;
        const btCollisionObject* other;
        btVector3 normal;
        bool operator<(const Touch& t) const { return body < t.body; }
    };

private:
    // The fastest support under a body that rests on one, along up.
    struct Support {
        btRigidBody* body;
        btScalar speed;
    };

    void sweepAhead(btRigidBody& body, btScalar timeStep);
    void smoothSeams(btPersistentManifold& manifold);
    void settleRestingBodies();

    struct SlowMove {
        btRigidBody* body;
        btScalar duration;
    };

    SplitBroadphase& broadphase_;
    std::vector<SlowMove> slowMoves_;  // for the next step
    std::vector<Support> supports_;    // scratch of settleRestingBodies
    std::vector<Touch> touches_;       // of the last step, sorted by body
};

}  // namespace crown::engine

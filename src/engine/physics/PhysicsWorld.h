#pragma once
// The physics system over Bullet: steps the bodies, mirrors transforms, reports
// triggers after each step and answers queries. No Bullet type appears here.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/physics/PhysicsTypes.h"

namespace crown::engine {

class Runtime;
class Collider;
class PhysicsLayers;
class RigidBody;

class PhysicsWorld : public FrameSystem {
public:
    // Pairs of layers collide as `layers` says (a copy is taken).
    PhysicsWorld(Runtime& runtime, const PhysicsLayers& layers);
    ~PhysicsWorld() override;

    // Every world starts with this much downward gravity (m/s²).
    static constexpr float kStandardGravity = 9.81f;
    Vec3 gravity() const;
    void setGravity(Vec3 gravity);
    // The constraint solver's passes per step: more hold joints tighter, at a cost.
    int solverIterations() const;
    void setSolverIterations(int iterations);
    // How far apart each joint's two anchors are now, in metres: how well the
    // solver holds the joints together.
    std::vector<float> jointGaps() const;
    // Whether queries that use the global setting hit triggers (default true).
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }
    // Whether colliders on these two layers collide (all pairs do by default).
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      QueryFilter filter = {}) const;
    // The first hit of a swept sphere; what it overlaps where it starts does not count.
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance, QueryFilter filter = {}) const;

    // Kinematic bodies and static colliders moved since the last step glide
    // to their new pose over the coming steps instead of jumping in the first.
    void beginPhysicsSteps(int steps) override;
    void stepPhysics(float dt) override;
    void deliverPhysicsEvents() override;
    void activeChanged(SceneObject& object, bool activeInHierarchy) override;
    void objectDestroyed(SceneObject& object) override;

    // The Bullet side, known only inside engine/physics.
    struct Impl;

private:
    template <class C, class S>
    friend class WorldMember;
    Impl& impl() const { return *impl_; }
    // After each step: the trigger messages, then the impacts (docs/physics.md).
    void deliverTriggers();
    void deliverImpacts();

    Runtime& runtime_;
    std::unique_ptr<Impl> impl_;
    bool queriesHitTriggers_ = true;
};

}  // namespace crown::engine

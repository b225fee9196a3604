/*
 * Checks what callers ask of the physics system and passes settings, steps and queries on to the
 * Bullet side held in the Impl. A step prepares the bodies, lets Bullet advance them and then
 * gathers the outcome. Trigger and impact events wait in queues on the Impl until they are
 * delivered separately, so scene handlers do not run in the middle of a Bullet step. Handlers can
 * switch objects off, so the state of both sides is checked again as delivery goes on.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/WorldCast.h"
#include "engine/services/Log.h"

namespace crown::engine {

namespace {

// Queries farther than this are cut short: no course comes near it.
constexpr float kMaxQueryDistance = 100000.0f;

// An infinite distance is accepted, since callers cut it to kMaxQueryDistance; NaN is not. The
// length test keeps normalize from dividing by almost zero.
bool validQuery(Vec3 origin, Vec3 direction, float maxDistance) {
    return isFinite(origin) && isFinite(direction) && glm::length(direction) > 1e-6f &&
           !std::isnan(maxDistance);
}

bool hitsTriggers(const QueryFilter& filter, bool global) {
    return filter.triggers == TriggerInteraction::Collide ||
           (filter.triggers == TriggerInteraction::UseGlobal && global);
}

}  // namespace

// --- the system ----------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime, const PhysicsLayers& layers)
    : runtime_(runtime), impl_(std::make_unique<Impl>(runtime, layers.matrix())) {
    if (const auto& error = layers.loadError())
        runtime.log().warning("physics layers: " + error->text() +
                              "; only layer 0 \"Default\" has a name");
}

PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return fromBullet(impl_->world.getGravity());
}

int PhysicsWorld::solverIterations() const {
    return impl_->world.getSolverInfo().m_numIterations;
}

void PhysicsWorld::setSolverIterations(int iterations) {
    // Zero or a negative count becomes one pass, so joints and contacts are still solved.
    impl_->world.getSolverInfo().m_numIterations = std::max(iterations, 1);
}

std::vector<float> PhysicsWorld::jointGaps() const {
    std::vector<float> gaps;
    for (auto& joint : impl_->joints) {
        btGeneric6DofSpring2Constraint* c = joint->constraint.get();
        // A joint that has no constraint now is left out, so the list can be shorter than the
        // joints and an index does not identify a joint.
        if (!c) continue;
        // The stored anchor frames date from the last time the constraint was worked out; this
        // brings them to the bodies' present poses before they are measured.
        c->calculateTransforms();
        gaps.push_back(
            (c->getCalculatedTransformA().getOrigin() - c->getCalculatedTransformB().getOrigin())
                .length());
    }
    return gaps;
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    if (!isFinite(gravity)) {
        runtime_.log().warning("gravity must be finite; kept the current gravity");
        return;
    }
    impl_->world.setGravity(toBullet(gravity));
    // Bullet only passes new gravity to awake bodies: hand it to every one.
    for (auto& b : impl_->bodies)
        if (b->body->useGravity() && !b->body->isKinematic()) {
            b->object->setGravity(toBullet(gravity));
            // A sleeping body would otherwise go on resting where the old gravity left it.
            b->object->activate(true);
        }
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (!impl_->matrix.set(a, b, collide)) {
        runtime_.log().warning("layers " + std::to_string(a) + " and " + std::to_string(b) +
                               " are not both within 0 to 31; the collision matrix is unchanged");
        return;
    }
    // Bullet asks the pair filter when a pair forms, so pairs already overlapping still hold the
    // old matrix's answer; the flag marks them as due for another look.
    impl_->refilter = true;
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    return impl_->matrix.collide(a, b);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                QueryFilter filter) const {
    if (!validQuery(origin, direction, maxDistance)) {
        runtime_.log().warning("a ray needs a finite origin, a non-zero direction and a distance");
        return std::nullopt;
    }
    // A distance of zero or less is a plain miss, without a warning.
    if (maxDistance <= 0.0f) return std::nullopt;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    // A ray is the shared cast with radius 0. Normalizing makes maxDistance a world length:
    // direction (0, 0, 10) with distance 5 reaches 5 units, not 50.
    return castThroughWorld(*impl_, {origin, glm::normalize(direction), maxDistance, 0.0f, filter,
                                     hitsTriggers(filter, queriesHitTriggers_)});
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, QueryFilter filter) const {
    if (!validQuery(origin, direction, maxDistance) || !std::isfinite(radius) || radius <= 0.0f) {
        runtime_.log().warning(
            "a sphere cast needs a finite origin, a radius above 0, a non-zero direction and a "
            "distance");
        return std::nullopt;
    }
    if (maxDistance <= 0.0f) return std::nullopt;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    return castThroughWorld(*impl_, {origin, glm::normalize(direction), maxDistance, radius, filter,
                                     hitsTriggers(filter, queriesHitTriggers_)});
}

void PhysicsWorld::beginPhysicsSteps(int steps) {
    impl_->beginSteps(steps);
}

void PhysicsWorld::stepPhysics(float dt) {
    // The flag is up only during beforeStep; code that reads it while Bullet steps or in afterStep
    // finds it down.
    impl_->stepping = true;
    impl_->beforeStep();
    impl_->stepping = false;
    impl_->world.step(dt);
    impl_->afterStep();
}

void PhysicsWorld::deliverPhysicsEvents() {
    // Triggers go first, so a body that a trigger handler switches off gets no impact from the
    // same step.
    deliverTriggers();
    deliverImpacts();
}

void PhysicsWorld::deliverTriggers() {
    if (impl_->events.empty()) return;
    // The queue is taken whole before any handler runs, so an event added meanwhile cannot disturb
    // this loop and waits for the next delivery.
    auto events = std::exchange(impl_->events, {});
    auto live = [](Collider* c) { return c && c->object().activeInHierarchy(); };
    auto send = [&](bool enter, Collider& to, Collider& other) {
        // The collider's own object hears first, then its body's object if that is a different
        // one. With both on one object the message goes out once.
        SceneObject* targets[2] = {&to.object(), nullptr};
        if (RigidBody* body = to.attachedRigidBody(); body && &body->object() != &to.object())
            targets[1] = &body->object();
        for (SceneObject* target : targets) {
            // Tested before each message, because the handler on the collider's object may have
            // switched either side off before the body's object gets its turn.
            if (!target || !live(&to) || !live(&other)) continue;
            if (enter) {
                runtime_.sendTriggerEnter(*target, other);
            } else {
                runtime_.sendTriggerExit(*target, other);
            }
        }
    };
    for (auto& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        // Exits pass this test too: if either side is gone or inactive by now, neither gets an
        // exit message.
        if (!live(a) || !live(b)) continue;
        send(e.enter, *a, *b);
        if (!live(a) || !live(b)) continue;
        send(e.enter, *b, *a);
    }
}

void PhysicsWorld::deliverImpacts() {
    if (impl_->impacts.empty()) return;
    // The exchanged list lives until the loop ends, so handlers can fill the member queue anew.
    for (auto& e : std::exchange(impl_->impacts, {})) {
        RigidBody* body = e.body.get();
        Collider* self = e.self.get();
        Collider* other = e.other.get();
        if (!body || !self || !other || !body->object().activeInHierarchy() ||
            !other->object().activeInHierarchy())
            continue;
        runtime_.sendImpact(body->object(), Impact{self, other, e.point, e.normal, e.impulse});
    }
}

void PhysicsWorld::activeChanged(SceneObject& object, bool activeInHierarchy) {
    impl_->setActive(object, activeInHierarchy);
}

void PhysicsWorld::objectDestroyed(SceneObject& object) {
    // Colliders first, so that none of them moves to another body on the way out.
    for (auto& c : object.components())
        if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->slot_)
            impl_->remove(*collider->slot_);
    // Removing a body hands its remaining colliders on through attach. This object's own are gone
    // by now, so only those on child objects are moved.
    for (auto& c : object.components())
        if (auto* body = dynamic_cast<RigidBody*>(c.get()); body && body->slot_)
            impl_->remove(*body->slot_);
}

}  // namespace crown::engine

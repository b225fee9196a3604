#pragma once
// Small value types of the physics interface.
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

namespace crown::engine {

class Collider;

// How addForce changes a body's velocity over one step of length dt.
enum class ForceMode {
    Force,           // dv = F * dt / m, applied during the next step
    Acceleration,    // dv = a * dt
    Impulse,         // dv = J / m
    VelocityChange,  // dv = v, whatever the mass
};

// When the physics step sweeps a body's shape along its motion, so that it
// stops at a surface it would otherwise pass into or sink deep into:
// WhenFast once a step moves it more than 1/16 of its smallest size;
// Always once it moves more than 2 cm (small fast things: balls, a thrown
// ragdoll); Never (a part that follows an animation, held by its pin).
enum class Sweep { WhenFast, Always, Never };

enum class TriggerInteraction { UseGlobal, Ignore, Collide };

// Which colliders a query considers.
struct QueryFilter {
    LayerMask mask = LayerMask::everything();
    TriggerInteraction triggers = TriggerInteraction::UseGlobal;
};

// A hard contact reported to a body whose `reportImpulse` it reached: the
// impulse the solver spent on the pair in one step (the normal impulses of its
// contact points summed), where, and which way it pushed the reporting body.
struct Impact {
    Collider* collider = nullptr;  // the reporting body's collider that was hit
    Collider* other = nullptr;     // what hit it
    Vec3 point{0.0f};
    Vec3 normal{0.0f};     // unit, the way the reporting body was pushed
    float impulse = 0.0f;  // N·s
};

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

}  // namespace crown::engine

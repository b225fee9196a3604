#include "game/obstacles/obstacleShooter.h"

#include <cstdio>
#include <string>

#include "engine/physics/RigidBody.h"
#include "engine/schema/Registry.h"
#include "game/common/Cues.h"
#include "game/common/Platform.h"

namespace crown::game {

using namespace crown::engine;

void obstacleShooter::start() {
    if (!ball) {
        warn(" has no ball to throw; it throws nothing");
        return;
    }
    // A scene's delay is checked where it is written; this refuses one set by
    // code (NaN too) that the runtime would refuse as a rate, in the thrower's
    // own words.
    if (!(delay > kMinRepeatRate)) {
        char text[96];
        std::snprintf(text, sizeof text,
                      " needs a delay above %.5f seconds (has %g); it throws nothing",
                      static_cast<double>(kMinRepeatRate), static_cast<double>(delay));
        warn(text);
        return;
    }
    invokeRepeating("throwObject", delay, delay);
}

void obstacleShooter::throwObject() {
    if (!ball) return;
    const Quat rotation = transform().rotation();
    const Vec3 at = transform().position() + rotation * spawnOffset;
    const Platform platform(*this);
    SceneObject* copy = platform.instantiate(*ball, at, rotation);
    if (!copy) return;
    // A copy without a body stays where it was placed.
    RigidBody* body = copy->get<RigidBody>();
    if (!body) return;
    // The mass is set first; it does not change the launch speed, only what the copy hits.
    body->setMass(mass);
    body->addForce(transform().forward() * force, ForceMode::VelocityChange);
    platform.cue(cues::kThrow, *copy);
}

void describe(Schema<obstacleShooter>& s) {
    s.setting("ball", &obstacleShooter::ball);
    s.setting("spawnOffset", &obstacleShooter::spawnOffset);
    s.setting("force", &obstacleShooter::force);
    s.setting("mass", &obstacleShooter::mass).above(0);
    s.setting("delay", &obstacleShooter::delay).above(Component::kMinRepeatRate);
    s.operation("throwObject", &obstacleShooter::throwObject);
}

CROWN_COMPONENT(obstacleShooter);

}  // namespace crown::game

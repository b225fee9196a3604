#include "game/obstacles/KnockDown.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/puppet/PuppetController.h"
#include "engine/schema/Registry.h"
#include "game/common/Cues.h"
#include "game/common/Platform.h"

namespace crown::game {

using namespace crown::engine;

namespace {
// The speed toward each other that an impulse takes out of two bodies: it
// changes each one's velocity by the impulse over its mass, and a kinematic
// body not at all. No impulse goes into spin: the runner's body does not
// turn, and a ball is hit through its centre.
float closingSpeed(float impulse, const RigidBody& self, const RigidBody& other) {
    const auto inverseMass = [](const RigidBody& b) {
        return b.isKinematic() ? 0.0f : 1.0f / b.mass();
    };
    return impulse * (inverseMass(self) + inverseMass(other));
}
}  // namespace

void KnockDown::start() {
    RigidBody* body = get<RigidBody>();
    if (!body) {
        warn(" has no RigidBody; nothing can knock it down");
        return;
    }
    body->setReportImpulse(knockImpulse);
    if (puppet.empty()) warn(" has no puppet to knock down");
}

void KnockDown::onImpact(const Impact& impact) {
    PuppetController* p = puppet.get();
    const RigidBody* self = impact.collider ? impact.collider->attachedRigidBody() : nullptr;
    const RigidBody* other = impact.other ? impact.other->attachedRigidBody() : nullptr;
    if (down_ || !p || !self || !other || impact.impulse < knockImpulse) return;
    if (closingSpeed(impact.impulse, *self, *other) < knockSpeed) return;
    // A puppet that a push pad threw is limp already; its pad brings it back.
    if (p->pinWeight() <= 0.0f) return;
    down_ = true;
    p->setPinWeight(0.0f);
    Platform(*this).cue({cues::kKnockDown, impact.point, &object(), impact.impulse});
    startRoutine(getUp());
}

Routine KnockDown::getUp() {
    co_await waitSeconds(downTime);
    down_ = false;
    if (PuppetController* p = puppet.get()) p->setPinWeight(1.0f);
}

void describe(Schema<KnockDown>& s) {
    s.setting("puppet", &KnockDown::puppet);
    s.setting("knockImpulse", &KnockDown::knockImpulse).above(0);
    s.setting("knockSpeed", &KnockDown::knockSpeed).atLeast(0);
    s.setting("downTime", &KnockDown::downTime).atLeast(0);
    s.state("down", &KnockDown::down_);
}

CROWN_COMPONENT(KnockDown);

}  // namespace crown::game

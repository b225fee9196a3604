#include "game/obstacles/jumpScript.h"

#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/puppet/PuppetController.h"
#include "engine/schema/Registry.h"
#include "game/common/Cues.h"
#include "game/common/Platform.h"
#include "game/common/Tags.h"

namespace crown::game {

using namespace crown::engine;

namespace {
constexpr float kLimpSeconds = 1.0f;
}  // namespace

void jumpScript::start() {
    RigidBody* rigidBody = get<RigidBody>();
    body = rigidBody ? object().ref(rigidBody) : Ref<RigidBody>();
    PuppetController* puppet = getInParent<PuppetController>();
    puppetController = puppet ? puppet->object().ref(puppet) : Ref<PuppetController>();

    // A body part without these still logs its pad entries; it only skips what it lacks.
    if (!rigidBody || !puppet)
        warn(std::string(" has no ") +
             (rigidBody ? "PuppetController on it or above it" : "RigidBody") +
             "; push pads cannot throw it");
}

void jumpScript::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag(tags::kJumpObstacle)) return;
    const Platform platform(*this);
    if (PuppetController* puppet = puppetController.get()) {
        // The first body part in throws the runner; the others find it limp already.
        if (puppet->pinWeight() > 0.0f)
            platform.cue(cues::kLaunch, puppet->target() ? *puppet->target() : puppet->object());
        puppet->setPinWeight(0.0f);
    }
    platform.info(" jump obstacle entered", &object());
    // A force acting through the next physics step: the body gains pushForce x step of momentum.
    if (RigidBody* rigidBody = body.get()) rigidBody->addForce(pushForce, ForceMode::Force);
    startRoutine(resetPinWeight());
}

Routine jumpScript::resetPinWeight() {
    co_await waitSeconds(kLimpSeconds);
    if (PuppetController* puppet = puppetController.get()) puppet->setPinWeight(1.0f);
}

void describe(Schema<jumpScript>& s) {
    s.setting("pushForce", &jumpScript::pushForce);
    s.state("body", &jumpScript::body);
    s.state("puppetController", &jumpScript::puppetController);
    s.operation("resetPinWeight", [](jumpScript& j) { j.startRoutine(j.resetPinWeight()); });
}

CROWN_COMPONENT(jumpScript);

}  // namespace crown::game

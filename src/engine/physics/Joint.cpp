#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/assets/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/services/Log.h"

namespace crown::engine {

Joint::~Joint() {
    if (slot_ && world_) world_->impl().removeJoint(*slot_);
}

void Joint::awake() {
    world_ = runtime().system<PhysicsWorld>();
    if (world_) world_->impl().addJoint(*this);
}

void Joint::onDestroy() {
    if (slot_ && world_) world_->impl().removeJoint(*slot_);
}

void Joint::settingsChanged() {
    if (slot_) slot_->settingsChanged = true;
}

void Joint::setConnectedBody(RigidBody* body) {
    connectedBody_ = body ? body->object().ref(body) : Ref<RigidBody>();
}

void Joint::setAnchor(Vec3 anchor) {
    if (!isFinite(anchor)) {
        runtime().log().warning(
            "Joint on \"" + object().name() + "\": an anchor that is not finite is refused",
            object().path());
        return;
    }
    anchor_ = anchor;
    if (slot_ && world_) world_->impl().breakJoint(*slot_);
}

void Joint::setAngularLimits(Vec3 lowDegrees, Vec3 highDegrees) {
    if (!isFinite(lowDegrees) || !isFinite(highDegrees)) {
        runtime().log().warning(
            "Joint on \"" + object().name() + "\": angular limits that are not finite are refused",
            object().path());
        return;
    }
    lowAngularLimit_ = lowDegrees;
    highAngularLimit_ = highDegrees;
    settingsChanged();
}

void Joint::setDrive(float spring, float damper) {
    if (!std::isfinite(spring) || !std::isfinite(damper) || spring < 0.0f || damper < 0.0f) {
        runtime().log().warning("Joint on \"" + object().name() + "\": a drive of spring " +
                                    std::to_string(spring) + " and damper " +
                                    std::to_string(damper) + " is refused",
                                object().path());
        return;
    }
    spring_ = spring;
    damper_ = damper;
    settingsChanged();
}

void Joint::setTargetRotation(Quat target) {
    if (!isFinite(target) || glm::length(target) < 1e-6f) return;
    targetRotation_ = glm::normalize(target);
    settingsChanged();
}

bool Joint::connected() const {
    return slot_ && slot_->constraint;
}

void describe(Schema<Joint>& s) {
    s.setting("connectedBody", &Joint::connectedBody_);
    s.setting("anchor", &Joint::anchor_);
    s.setting("lowAngularLimit", &Joint::lowAngularLimit_);
    s.setting("highAngularLimit", &Joint::highAngularLimit_);
    s.setting("spring", &Joint::spring_);
    s.setting("damper", &Joint::damper_);
    s.setting("targetRotation", &Joint::targetRotation_);
    s.state("connected", [](const Joint& j) { return j.connected(); });
}

CROWN_COMPONENT(Joint);

}  // namespace crown::engine

#include "game/obstacles/HitReporter.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/puppet/PuppetController.h"
#include "engine/schema/Registry.h"
#include "game/character/CharacterMotor.h"
#include "game/common/Cues.h"
#include "game/common/Platform.h"

namespace crown::game {

using namespace crown::engine;

namespace {
// The sweep reaches this much past the step's travel, for the last rounding.
constexpr float kSkin = 0.02f;
// A ball slower than this (m/s) is lying or rolling out; it hits nothing.
constexpr float kMovingSpeed = 0.05f;

// The runner a collider belongs to: the one whose motor it carries, or the
// one its ragdoll follows; else its own object.
SceneObject& runnerOf(SceneObject& part) {
    if (auto* motor = part.getInParent<CharacterMotor>()) return motor->object();
    if (auto* puppet = part.getInParent<PuppetController>(); puppet && puppet->target())
        return *puppet->target();
    return part;
}

Vec3 worldScale(const Transform& t) {
    Vec3 s = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent()) s *= p->localScale();
    return glm::abs(s);
}
}  // namespace

void HitReporter::start() {
    auto* body = get<RigidBody>();
    auto* sphere = get<SphereCollider>();
    if (!body || !sphere) {
        warn(body ? " has no SphereCollider; it reports no hits"
                  : " has no RigidBody; it reports no hits");
        return;
    }
    body_ = object().ref(body);
    const Vec3 scale = worldScale(transform());
    radius_ = sphere->radius() * std::max({scale.x, scale.y, scale.z});
}

void HitReporter::fixedUpdate() {
    RigidBody* body = body_.get();
    if (reported_ || !body) return;
    const Vec3 velocity = body->velocity();
    const float speed = glm::length(velocity);
    if (!(speed > kMovingSpeed)) return;
    const Platform platform(*this);
    const Vec3 from = body->position();
    const auto hit =
        platform.sphereCast(from, radius_, velocity / speed, speed * platform.deltaTime() + kSkin,
                            QueryFilter{runnerLayers, TriggerInteraction::Ignore});
    if (!hit || !hit->collider) return;
    reported_ = true;
    platform.cue({cues::kHit, from, &runnerOf(hit->collider->object()), speed});
}

void describe(Schema<HitReporter>& s) {
    s.setting("runnerLayers", &HitReporter::runnerLayers);
}

CROWN_COMPONENT(HitReporter);

}  // namespace crown::game

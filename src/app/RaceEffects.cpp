#include "app/RaceEffects.h"

#include <algorithm>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/view/Camera.h"
#include "game/character/CharacterMotor.h"
#include "game/common/Cues.h"
#include "game/common/Tags.h"
#include "render/effects/ScreenEffects.h"

namespace crown::app {

using namespace engine;
namespace cues = game::cues;

namespace {
// Strides farther than this from the camera raise dust too small to see.
constexpr float kDustReach = 25.0f;
// A speed zone's streaks show at least this long, however briefly it was crossed.
constexpr float kStreakSeconds = 0.6f;
// Where on a runner standing at its feet a burst comes from.
const Vec3 kChest{0.0f, 1.1f, 0.0f};
}  // namespace

RaceEffects::RaceEffects(Runtime& runtime, render::ScreenEffects& effects)
    : runtime_(runtime),
      effects_(effects),
      cues_(runtime.cues().subscribe([this](const Cue& cue) { heard(cue); })) {
    runtime_.addObserver(this);
}

RaceEffects::~RaceEffects() {
    runtime_.removeObserver(this);
}

void RaceEffects::sceneLoaded(int, const std::string&) {
    player_.reset();
    effects_.clear();
    streaksFor_ = 0.0f;
    zoneMultiplier_ = 0.0f;
}

void RaceEffects::heard(const Cue& cue) {
    const std::string_view kind = cue.kind;
    if (kind == cues::kFootstep) {
        const Camera* camera = Camera::main(runtime_);
        if (!camera || glm::length(cue.position - camera->transform().position()) < kDustReach)
            effects_.dust(cue.position, cue.amount);
    } else if (kind == cues::kHit || kind == cues::kKnockDown || kind == cues::kLaunch) {
        if (!isPlayer(cue.object)) return;
        // A hit is raised where the ball is, a knock-down at the contact; a
        // launch where the runner stands.
        effects_.burst(kind == cues::kLaunch ? cue.position + kChest : cue.position);
        effects_.jolt();
    } else if (kind == cues::kSpeedUp) {
        if (!isPlayer(cue.object)) return;
        streaksFor_ = kStreakSeconds;
        // The zone multiplies the runner's speed until it leaves: while the
        // multiplier stays where entering put it, the player is inside.
        if (const auto* motor = cue.object->get<game::CharacterMotor>())
            zoneMultiplier_ = motor->moveSpeedMultiplier();
    } else if (kind == cues::kFinish) {
        if (isPlayer(cue.object)) effects_.confetti(cue.position);
    }
}

void RaceEffects::frameEnded() {
    const float dt = runtime_.time().deltaTime();
    if (!(dt > 0.0f)) return;
    if (SceneObject* runner = player()) {
        const auto* motor = runner->get<game::CharacterMotor>();
        const bool inZone = motor && zoneMultiplier_ > 0.0f &&
                            motor->moveSpeedMultiplier() >= zoneMultiplier_ * 0.999f;
        if (inZone || streaksFor_ > 0.0f) {
            const auto* body = runner->get<RigidBody>();
            effects_.streaks(body ? body->position() : runner->transform().position(),
                             body ? body->velocity() : runner->transform().forward(), dt);
        }
    }
    streaksFor_ = std::max(0.0f, streaksFor_ - dt);
    effects_.update(dt);
}

bool RaceEffects::isPlayer(const SceneObject* object) {
    return object && object->compareTag(game::tags::kPlayer);
}

SceneObject* RaceEffects::player() {
    if (!player_)
        if (SceneObject* found = runtime_.findWithTag(game::tags::kPlayer)) player_ = found->ref();
    return player_.get();
}

}  // namespace crown::app

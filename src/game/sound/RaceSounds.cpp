#include "game/sound/RaceSounds.h"

#include <algorithm>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/services/SoundPlayer.h"
#include "engine/view/Camera.h"
#include "game/common/Cues.h"
#include "game/common/Tags.h"
#include "game/sound/SoundNames.h"

namespace crown::game {

using namespace crown::engine;

namespace {
// The ground speed at which steps are loudest.
constexpr float kFullSpeed = 7.0f;
// The standings may swap two close runners back and forth; one chime per this long.
constexpr double kCrownSoundGap = 0.6;
// Full volume within this distance of the player, a floor far away.
constexpr float kNearMetres = 6.0f, kFarMetres = 45.0f, kFarVolume = 0.15f;

// The clip of each cue heard wherever it happens, at full volume or by distance.
struct Mapped {
    const char* cue;
    const char* sound;
    bool byDistance;
};
constexpr Mapped kClips[] = {
    {cues::kCountdown, sounds::kCountdown, false},
    {cues::kGo, sounds::kGo, false},
    {cues::kLaunch, sounds::kLaunch, true},
    {cues::kThrow, sounds::kThrow, true},
    {cues::kHit, sounds::kHit, true},
    {cues::kKnockDown, sounds::kHit, true},  // a bar's, a wall's or a pendulum's hit
    {cues::kFinish, sounds::kFinish, true},
    {cues::kWin, sounds::kWin, false},
    {cues::kLose, sounds::kLose, false},
};
}  // namespace

RaceSounds::RaceSounds(Runtime& runtime, SoundPlayer& player)
    : runtime_(runtime),
      player_(player),
      cues_(runtime.cues().subscribe([this](const Cue& cue) { heard(cue); })) {
    runtime_.addObserver(this);
}

RaceSounds::~RaceSounds() {
    runtime_.removeObserver(this);
}

void RaceSounds::sceneLoaded(int, const std::string&) {
    playerRunner_.reset();
}

void RaceSounds::buttonPressed(SceneObject&) {
    player_.play(sounds::kClick);
}

void RaceSounds::heard(const Cue& cue) {
    // A paused game makes no new sounds.
    if (!(runtime_.time().deltaTime() > 0.0f)) return;
    const std::string_view kind = cue.kind;
    if (kind == cues::kFootstep) {
        if (isPlayer(cue.object)) footstep(cue.amount);
    } else if (kind == cues::kJump) {
        if (isPlayer(cue.object)) player_.play(sounds::kJump);
    } else if (kind == cues::kSpeedUp) {
        if (isPlayer(cue.object)) player_.play(sounds::kSpeed);
    } else if (kind == cues::kLead) {
        leadChanged();
    } else {
        for (const Mapped& m : kClips)
            if (kind == m.cue) player_.play(m.sound, m.byDistance ? volumeAt(cue.position) : 1.0f);
    }
}

void RaceSounds::footstep(float speed) {
    const float pace = std::min(speed / kFullSpeed, 1.0f);
    leftFoot_ = !leftFoot_;
    player_.play(sounds::kFootstep, 0.35f + 0.45f * pace,
                 (leftFoot_ ? 0.96f : 1.04f) * (0.9f + 0.2f * pace));
}

void RaceSounds::leadChanged() {
    const double now = runtime_.time().time();
    if (now - crownSoundAt_ < kCrownSoundGap) return;
    player_.play(sounds::kCrown);
    crownSoundAt_ = now;
}

bool RaceSounds::isPlayer(const SceneObject* object) const {
    return object && object->compareTag(tags::kPlayer);
}

float RaceSounds::volumeAt(Vec3 position) {
    const float d = glm::length(position - listener());
    return std::clamp(1.0f - (d - kNearMetres) / (kFarMetres - kNearMetres), kFarVolume, 1.0f);
}

Vec3 RaceSounds::listener() {
    if (!playerRunner_)
        if (SceneObject* found = runtime_.findWithTag(tags::kPlayer)) playerRunner_ = found->ref();
    if (SceneObject* runner = playerRunner_.get()) {
        if (auto* body = runner->get<RigidBody>()) return body->position();
        return runner->transform().position();
    }
    if (Camera* camera = Camera::main(runtime_)) return camera->object().transform().position();
    return Vec3(0.0f);
}

}  // namespace crown::game

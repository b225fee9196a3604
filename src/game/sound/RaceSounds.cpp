#include "game/sound/RaceSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/puppet/PuppetController.h"
#include "engine/services/SoundPlayer.h"
#include "engine/ui/TextElement.h"
#include "engine/view/Camera.h"
#include "game/character/ThirdPersonCharacter.h"
#include "game/common/Tags.h"
#include "game/obstacles/obstacleShooter.h"
#include "game/race/managerScript.h"
#include "game/screens/CanvasController.h"
#include "game/sound/SoundNames.h"

namespace crown::game {

using namespace crown::engine;

namespace {
// A step every this many metres run on the ground.
constexpr float kStrideMetres = 1.3f;
// Below this ground speed (m/s) the runner stands and makes no steps.
constexpr float kWalkingSpeed = 0.6f;
// The ground speed at which steps are loudest.
constexpr float kFullSpeed = 7.0f;
// Leaving the ground faster than this upward (m/s) is a jump, not a fall.
constexpr float kJumpSpeed = 2.0f;
// A ball whose velocity changes by more than this in a frame (m/s) near a
// runner has hit it.
constexpr float kHitSpeedChange = 1.5f;
constexpr float kHitReach = 1.6f;  // metres from a runner's middle
// The standings may swap two close runners back and forth; one chime per this long.
constexpr double kCrownSoundGap = 0.6;
// Full volume within this distance of the player, a floor far away.
constexpr float kNearMetres = 6.0f, kFarMetres = 45.0f, kFarVolume = 0.15f;
}  // namespace

RaceSounds::RaceSounds(Runtime& runtime, SoundPlayer& player) : runtime_(runtime), player_(player) {
    runtime_.addObserver(this);
    watchLevel();
}

RaceSounds::~RaceSounds() {
    runtime_.removeObserver(this);
}

void RaceSounds::sceneLoaded(int, const std::string&) {
    watchLevel();
}

void RaceSounds::watchLevel() {
    countdown_.reset();
    countdownShown_.clear();
    motor_.reset();
    body_.reset();
    wasGrounded_ = true;
    running_ = false;
    runners_.clear();
    puppets_.clear();
    ballNames_.clear();
    balls_.clear();
    standings_.reset();
    leader_ = -1;
    panels_.clear();
    newestSeen_ = std::max(newestSeen_, runtime_.newestObjectId());
    for (SceneObject* o : runtime_.objectsWith<CanvasController>())
        countdown_ = o->get<CanvasController>()->startText;
    for (SceneObject* o : runtime_.objectsWith<CharacterMotor>()) runners_.push_back(o->ref());
    for (SceneObject* o : runtime_.objectsWithTag(tags::kPlayer))
        if (auto* motor = o->get<ThirdPersonCharacter>()) {
            motor_ = o->ref<CharacterMotor>(motor);
            if (auto* body = o->get<RigidBody>()) body_ = o->ref(body);
            panels_ = {{motor->panelcontinue, sounds::kWin, false},
                       {motor->panelRateUs, sounds::kWin, false},
                       {motor->panelRestart, sounds::kLose, false}};
        }
    for (SceneObject* o : runtime_.objectsWith<PuppetController>()) {
        auto* puppet = o->get<PuppetController>();
        puppets_.push_back({o->ref(puppet), puppet->pinWeight() <= 0.0f});
    }
    for (SceneObject* o : runtime_.objectsWith<obstacleShooter>())
        if (auto* shooter = o->get<obstacleShooter>(); shooter->ball)
            ballNames_.insert(shooter->ball->name());
    for (SceneObject* o : runtime_.objectsWith<managerScript>())
        standings_ = o->ref(o->get<managerScript>());
    for (Panel& p : panels_) p.shown = p.object && p.object->activeSelf();
}

void RaceSounds::buttonPressed(SceneObject&) {
    player_.play(sounds::kClick);
}

void RaceSounds::frameEnded() {
    const float dt = runtime_.time().deltaTime();
    // A paused game makes no new sounds.
    if (!(dt > 0.0f)) return;
    countdown();
    player(dt);
    launches();
    balls();
    standings();
    panels();
}

void RaceSounds::countdown() {
    TextElement* text = countdown_.get();
    if (!text || !text->object().activeInHierarchy()) return;
    if (text->text() == countdownShown_) return;
    countdownShown_ = text->text();
    if (countdownShown_ == "GO")
        player_.play(sounds::kGo);
    else if (countdownShown_ == "3" || countdownShown_ == "2" || countdownShown_ == "1")
        player_.play(sounds::kCountdown);
}

void RaceSounds::player(float dt) {
    CharacterMotor* motor = motor_.get();
    RigidBody* body = body_.get();
    if (!motor || !body) return;
    const Vec3 v = body->velocity();
    const bool grounded = motor->isGrounded();
    if (wasGrounded_ && !grounded && v.y > kJumpSpeed) player_.play(sounds::kJump);
    wasGrounded_ = grounded;

    const float speed = glm::length(Vec2(v.x, v.z));
    if (!grounded || speed < kWalkingSpeed) {
        running_ = false;
        return;
    }
    if (!running_) stride_ = 1.0f;  // the first step of a run comes at once
    running_ = true;
    stride_ += speed * dt / kStrideMetres;
    if (stride_ < 1.0f) return;
    stride_ = std::fmod(stride_, 1.0f);
    const float pace = std::min(speed / kFullSpeed, 1.0f);
    leftFoot_ = !leftFoot_;
    player_.play(sounds::kFootstep, 0.35f + 0.45f * pace,
                 (leftFoot_ ? 0.96f : 1.04f) * (0.9f + 0.2f * pace));
}

void RaceSounds::launches() {
    for (Puppet& p : puppets_) {
        PuppetController* puppet = p.controller.get();
        if (!puppet) continue;
        const bool limp = puppet->pinWeight() <= 0.0f;
        if (limp && !p.limp) {
            SceneObject* who = puppet->target() ? puppet->target() : &puppet->object();
            player_.play(sounds::kLaunch, volumeAt(who->transform().position()));
        }
        p.limp = limp;
    }
}

void RaceSounds::balls() {
    // New copies of a thrower's ball: thrown this frame.
    if (!ballNames_.empty()) {
        const auto bodies = runtime_.objectsWith<RigidBody>();
        for (auto it = bodies.rbegin(); it != bodies.rend() && (*it)->id() > newestSeen_; ++it) {
            SceneObject& o = **it;
            RigidBody* body = o.get<RigidBody>();
            if (!ballNames_.contains(o.name())) continue;
            player_.play(sounds::kThrow, volumeAt(o.transform().position()));
            balls_.push_back({o.ref(body), body->velocity()});
        }
        newestSeen_ = std::max(newestSeen_, runtime_.newestObjectId());
    }
    // A ball that changes course sharply next to a runner hit it; it hits once.
    std::erase_if(balls_, [this](Ball& ball) {
        RigidBody* body = ball.body.get();
        if (!body) return true;
        const Vec3 v = body->velocity();
        const bool jolted = glm::length(v - ball.velocity) > kHitSpeedChange;
        ball.velocity = v;
        if (!jolted) return false;
        const Vec3 at = body->position();
        for (auto& runner : runners_)
            if (SceneObject* r = runner.get();
                r && glm::length(r->transform().position() + Vec3(0, 1, 0) - at) < kHitReach) {
                player_.play(sounds::kHit, volumeAt(at));
                return true;
            }
        return false;
    });
}

void RaceSounds::standings() {
    managerScript* standings = standings_.get();
    if (!standings) return;
    const int leader = standings->leader();
    if (leader == leader_) return;
    const double now = runtime_.time().time();
    // The first leader of a level is where the crown starts, not a change.
    if (leader_ >= 0 && now - crownSoundAt_ >= kCrownSoundGap) {
        player_.play(sounds::kCrown);
        crownSoundAt_ = now;
    }
    leader_ = leader;
}

void RaceSounds::panels() {
    for (Panel& p : panels_) {
        const bool shown = p.object && p.object->activeSelf();
        if (shown && !p.shown) player_.play(p.sound);
        p.shown = shown;
    }
}

float RaceSounds::volumeAt(Vec3 position) const {
    const float d = glm::length(position - listener());
    return std::clamp(1.0f - (d - kNearMetres) / (kFarMetres - kNearMetres), kFarVolume, 1.0f);
}

Vec3 RaceSounds::listener() const {
    if (RigidBody* body = body_.get()) return body->position();
    if (Camera* camera = Camera::main(runtime_)) return camera->object().transform().position();
    return Vec3(0.0f);
}

}  // namespace crown::game

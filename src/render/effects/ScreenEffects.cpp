/*
 * Simulates short-lived visual effects on the CPU. The event methods add particles to one pool of
 * fixed capacity or set the shake and flash levels; update() ages, moves and removes them, and
 * writeInstances() and shakeOffset() read the result without changing it. Random values come from
 * one generator seeded in the constructor, so how an effect looks depends on the calls made before
 * it.
 */
#include "render/effects/ScreenEffects.h"

#include <algorithm>
#include <cmath>

namespace crown::render {

using namespace engine;

namespace {
// A frame longer than this (a hitch, a tab brought back) moves effects no further.
constexpr float kLongestStep = 0.1f;
// Time in which the trauma of a jolt runs from 1 down to 0.
constexpr float kShakeSeconds = 0.4f;
constexpr float kShakeMetres = 0.22f;  // the largest offset, just after a jolt
constexpr float kFlashSeconds = 0.3f;
// Alpha of the flash just after a jolt; it falls in a straight line to 0 within kFlashSeconds.
constexpr float kFlashPeak = 0.45f;
constexpr float kStreaksPerSecond = 90.0f;

const Vec4 kDust{0.78f, 0.7f, 0.58f, 0.55f};
const Vec4 kConfetti[] = {{0.95f, 0.26f, 0.3f, 1.0f}, {1.0f, 0.8f, 0.15f, 1.0f},
                          {0.25f, 0.7f, 1.0f, 1.0f},  {0.35f, 0.85f, 0.35f, 1.0f},
                          {0.85f, 0.4f, 0.95f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
}  // namespace

ScreenEffects::ScreenEffects(std::uint32_t seed) : random_(seed) {
    // The pool stops growing at kCapacity, so reserving it here spares spawn() any reallocation.
    particles_.reserve(kCapacity);
}

float ScreenEffects::uniform(float from, float to) {
    // The generator's own range, mapped by hand: the same sequence on every library.
    const float unit = float(random_() - random_.min()) / float(random_.max() - random_.min());
    return from + (to - from) * unit;
}

// Scales a random direction to between 30% and 100% of the radius. A draw too close to zero to be
// normalised gives the centre instead of a division by almost nothing.
Vec3 ScreenEffects::inBall(float radius) {
    const Vec3 d(uniform(-1.0f, 1.0f), uniform(-1.0f, 1.0f), uniform(-1.0f, 1.0f));
    const float length = glm::length(d);
    return length > 1e-4f ? d * (radius * uniform(0.3f, 1.0f) / length) : Vec3(0.0f);
}

// Both paths hand back a particle with default values, so callers set only the fields that differ
// and nothing of an overwritten particle shows through.
ScreenEffects::Particle& ScreenEffects::spawn() {
    if (particles_.size() < kCapacity) return particles_.emplace_back();
    // Full: new moments matter more than old ones; overwrite in turn.
    recycle_ = (recycle_ + 1) % kCapacity;
    return particles_[recycle_] = Particle{};
}

void ScreenEffects::dust(Vec3 feet, float speed) {
    if (!isFinite(feet)) return;
    // At speed 3.5 the pace is 0.5, which gives 3 puffs at size factor 1.0; from speed 7 up it is
    // 4 puffs at 1.3.
    const float pace = std::clamp(speed / 7.0f, 0.0f, 1.0f);
    const int puffs = 2 + int(pace * 2.0f);
    for (int i = 0; i < puffs; ++i) {
        Particle& p = spawn();
        p.position = feet + Vec3(uniform(-0.15f, 0.15f), 0.05f, uniform(-0.15f, 0.15f));
        p.velocity = Vec3(uniform(-0.5f, 0.5f), uniform(0.3f, 0.9f), uniform(-0.5f, 0.5f));
        p.colour = kDust;
        p.size = uniform(0.08f, 0.14f) * (0.7f + 0.6f * pace);
        p.grow = 0.35f;
        p.life = uniform(0.35f, 0.6f);
        p.drag = 2.5f;
        p.gravity = -0.4f;  // dust drifts up a little as it spreads
    }
}

void ScreenEffects::burst(Vec3 at) {
    if (!isFinite(at)) return;
    for (int i = 0; i < 28; ++i) {
        Particle& p = spawn();
        p.position = at + inBall(0.2f);
        p.velocity = inBall(6.5f) + Vec3(0.0f, 2.0f, 0.0f);
        // Even ones are golden sparks that fall and keep their size, odd ones pale puffs that grow
        // and have no weight: 14 of each.
        const bool spark = i % 2 == 0;
        p.colour = spark ? Vec4(1.0f, 0.85f, 0.3f, 1.0f) : Vec4(1.0f, 1.0f, 1.0f, 0.8f);
        p.size = spark ? uniform(0.07f, 0.12f) : uniform(0.15f, 0.25f);
        p.grow = spark ? 0.0f : 0.5f;
        p.life = uniform(0.3f, 0.55f);
        p.drag = 3.0f;
        p.gravity = spark ? 9.0f : 0.0f;
    }
}

// The levels are set, not added to, so a second jolt soon after the first restarts the effect
// without going beyond full strength.
void ScreenEffects::jolt() {
    trauma_ = 1.0f;
    flash_ = kFlashPeak;
}

void ScreenEffects::streaks(Vec3 at, Vec3 heading, float dt) {
    // Height is dropped before the length test, so a heading straight up or down counts as no
    // direction and is never normalised.
    heading.y = 0.0f;
    if (!isFinite(at) || !isFinite(heading) || glm::length(heading) < 1e-3f || !(dt > 0.0f)) return;
    heading = glm::normalize(heading);
    // Level and at right angles to the heading: (0, 0, 1) gives (1, 0, 0).
    const Vec3 side(heading.z, 0.0f, -heading.x);
    // The fraction left over is carried to the next call, so the rate holds at any frame rate: at
    // 60 frames a second each call adds 1.5, which spawns 1 streak, then 2, and so on.
    streakDebt_ += kStreaksPerSecond * std::min(dt, kLongestStep);
    for (; streakDebt_ >= 1.0f; streakDebt_ -= 1.0f) {
        Particle& p = spawn();
        // At least 0.6 to one side or the other, which leaves the middle of the path free.
        const float across = uniform(0.6f, 1.8f) * (uniform(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f);
        p.position = at + heading * uniform(1.0f, 5.0f) + side * across +
                     Vec3(0.0f, uniform(0.1f, 1.9f), 0.0f);
        p.velocity = -heading * uniform(8.0f, 14.0f);
        p.colour = Vec4(1.0f, 1.0f, 1.0f, 0.9f);
        p.size = 0.045f;
        p.life = uniform(0.2f, 0.35f);
        p.shape = ParticleShape::Streak;
    }
}

void ScreenEffects::confetti(Vec3 at) {
    if (!isFinite(at)) return;
    for (int i = 0; i < 120; ++i) {
        Particle& p = spawn();
        p.position = at + Vec3(uniform(-0.8f, 0.8f), uniform(0.5f, 1.5f), uniform(-0.8f, 0.8f));
        const float angle = uniform(0.0f, 2.0f * kPi);
        const float out = uniform(1.0f, 4.0f);
        p.velocity = Vec3(std::cos(angle) * out, uniform(5.0f, 10.0f), std::sin(angle) * out);
        // Taken in turn, the 6 colours get 20 of the 120 flakes each.
        p.colour = kConfetti[std::size_t(i) % std::size(kConfetti)];
        p.size = uniform(0.05f, 0.08f);
        p.life = uniform(1.8f, 2.6f);
        p.gravity = 7.0f;
        p.drag = 1.6f;  // paper slows to a flutter
        p.spin = uniform(6.0f, 14.0f);
        p.phase = uniform(0.0f, 2.0f * kPi);
        p.shape = ParticleShape::Flake;
    }
}

void ScreenEffects::update(float dt) {
    // Written this way round, the test also turns away a NaN step.
    if (!(dt > 0.0f)) return;
    dt = std::min(dt, kLongestStep);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap, and i stays put so that the moved one is updated in
            // this same pass. The order of the pool is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= p.gravity * dt;
        // The exponential makes drag independent of the step length: two steps of 0.05 slow a
        // particle by the same factor as one of 0.1.
        p.velocity *= std::exp(-p.drag * dt);
        p.position += p.velocity * dt;
        p.size += p.grow * dt;
        p.phase += p.spin * dt;
        ++i;
    }
    // With room again spawn() appends, so the overwriting position starts afresh for the next time
    // the pool is full.
    if (particles_.size() < kCapacity) recycle_ = 0;
    trauma_ = std::max(0.0f, trauma_ - dt / kShakeSeconds);
    // A step of 0.1 takes off 0.1 * 0.45 / 0.3 = 0.15, so three of them end the flash.
    flash_ = std::max(0.0f, flash_ - dt * kFlashPeak / kFlashSeconds);
    shakeClock_ += dt;
}

// The shake clock runs on, since it only sets where the wobble stands and has no effect while
// trauma is 0.
void ScreenEffects::clear() {
    particles_.clear();
    recycle_ = 0;
    streakDebt_ = 0.0f;
    trauma_ = 0.0f;
    flash_ = 0.0f;
}

Vec2 ScreenEffects::shakeOffset() const {
    // Two unrelated wobbles, so the view jitters rather than swings.
    const float amount = kShakeMetres * trauma_ * trauma_;
    return amount * Vec2(std::sin(shakeClock_ * 61.0f), std::cos(shakeClock_ * 47.0f + 1.3f));
}

void ScreenEffects::writeInstances(std::vector<ParticleInstance>& out) const {
    out.clear();
    for (const Particle& p : particles_) {
        // Stays below 1, because update() removes a particle once its age reaches its life. At
        // half its life a puff keeps 1 - 0.25 = 75% of its alpha; a flake keeps all of it until t
        // = 5/6.
        const float t = p.age / p.life;
        // Puffs and streaks fade out over their life; flakes stay bright to the end.
        const float fade =
            p.shape == ParticleShape::Flake ? std::min(1.0f, 6.0f * (1.0f - t)) : 1.0f - t * t;
        // Left at zero, the axis tells the vertex shader to turn the particle towards the camera.
        Vec3 axis(0.0f);
        if (p.shape == ParticleShape::Streak) {
            // At speed 10 the axis is 0.6 long, and as the shader extends it both ways the streak
            // measures 1.2.
            axis = p.velocity * 0.06f;  // a streak is as long as its speed
        } else if (p.shape == ParticleShape::Flake) {
            // A square turning edge-on and back: its long axis swings round.
            axis = p.size *
                   Vec3(std::cos(p.phase), 0.6f * std::sin(1.7f * p.phase), std::sin(p.phase));
        }
        out.push_back({Vec4(p.position, p.size), Vec4(Vec3(p.colour), p.colour.w * fade),
                       Vec4(axis, float(int(p.shape)))});
    }
    // Added last so that it blends over the particles. Its centre and size are zero because the
    // vertex shader places the flash from the corners alone.
    if (flash_ > 0.0f)
        out.push_back({Vec4(0.0f), Vec4(0.9f, 0.05f, 0.05f, flash_),
                       Vec4(0.0f, 0.0f, 0.0f, float(int(ParticleShape::Flash)))});
}

}  // namespace crown::render

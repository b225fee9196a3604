#pragma once
// The screen's feedback for what happens in a race: puffs of dust, bursts,
// speed streaks and confetti in a fixed pool of particles, a short shake of the
// view and a red flash. The app decides when each fires (from the game's
// cues); this only animates them, by the frame's time, with a random
// generator of its own, so the game's random numbers and its simulation never
// see it. Nothing here draws: ParticleRenderer takes what `writeInstances` gives.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Math.h"

namespace crown::render {

// One particle as the GPU takes it.
struct ParticleInstance {
    engine::Vec4 centreSize;  // world centre; half-width in metres
    engine::Vec4 colour;      // straight alpha, faded by age
    // xyz: the long half-axis in world space, or zero for a round puff that
    // faces the camera; w: the shape (ParticleShape).
    engine::Vec4 axis;
};

enum class ParticleShape { Puff = 0, Streak = 1, Flake = 2, Flash = 3 };

class ScreenEffects {
public:
    static constexpr std::size_t kCapacity = 384;

    explicit ScreenEffects(std::uint32_t seed = 0x5eed);

    // A few puffs kicked up by a stride at `feet`; more and larger the faster.
    void dust(engine::Vec3 feet, float speed);
    // Sparks and puffs thrown out from `at`: a runner hit or launched.
    void burst(engine::Vec3 at);
    // The view shakes and the screen flashes red, both dying out within half a second.
    void jolt();
    // This frame's share of streaks rushing past a runner at `at` moving along
    // `heading` (a speed zone); `dt` sets how many come.
    void streaks(engine::Vec3 at, engine::Vec3 heading, float dt);
    // Paper flakes thrown up over `at`, tumbling down.
    void confetti(engine::Vec3 at);

    // Ages, moves and retires the particles, and lets the shake and flash die
    // down. A pause (0) holds everything; a spike or NaN counts as a short step.
    void update(float dt);
    // Everything gone at once (a new scene).
    void clear();

    std::size_t count() const { return particles_.size(); }
    // The view's offset in the camera's right and up, metres; zero at rest.
    engine::Vec2 shakeOffset() const;
    // The red flash's opacity, 0 to 1.
    float flash() const { return flash_; }
    // The live particles, then the flash as a full-screen quad while it shows.
    void writeInstances(std::vector<ParticleInstance>& out) const;

private:
    struct Particle {
        engine::Vec3 position{0.0f}, velocity{0.0f};
        engine::Vec4 colour{1.0f};
        float size = 0.1f, grow = 0.0f;  // half-width, and its gain per second of life
        float age = 0.0f, life = 1.0f;
        float gravity = 0.0f, drag = 0.0f;  // m/s² down; fraction of speed lost per second
        float spin = 0.0f, phase = 0.0f;    // a flake's tumble, radians per second and now
        ParticleShape shape = ParticleShape::Puff;
    };

    // Adds a particle; when the pool is full it takes the place of an old one.
    Particle& spawn();
    float uniform(float from, float to);
    engine::Vec3 inBall(float radius);

    std::vector<Particle> particles_;
    std::size_t recycle_ = 0;  // the next slot reused while the pool is full
    std::minstd_rand random_;
    float streakDebt_ = 0.0f;  // streaks owed to the next frame
    float trauma_ = 0.0f;      // 1 at a jolt, down to 0; the shake grows with its square
    float shakeClock_ = 0.0f;
    float flash_ = 0.0f;
};

}  // namespace crown::render

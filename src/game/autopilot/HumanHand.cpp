#include "game/autopilot/HumanHand.h"

#include <algorithm>
#include <cmath>

namespace crown::game {

using engine::Vec2;

namespace {
constexpr float kDegrees = 3.14159265f / 180.0f;
}  // namespace

HumanHand::HumanHand(const HandFigures& figures, std::uint64_t seed)
    : figures_(figures), random_(seed) {}

Vec2 HumanHand::follow(Vec2 wanted, double time) {
    const float dt = static_cast<float>(std::max(time - lastTime_, 0.0));
    lastTime_ = time;

    // Act on the newest sight at least a reaction time old.
    seen_.emplace_back(time, wanted);
    Vec2 acted(0.0f);
    while (seen_.size() > 1 && seen_[1].first <= time - figures_.reaction) seen_.pop_front();
    if (seen_.front().first <= time - figures_.reaction) acted = seen_.front().second;

    if (time >= aimUntil_) {
        aimError_ = random_.range(-figures_.aimNoise, figures_.aimNoise) * kDegrees;
        aimUntil_ = time + figures_.aimHold;
    }
    const float c = std::cos(aimError_), s = std::sin(aimError_);
    const Vec2 aimed(acted.x * c - acted.y * s, acted.x * s + acted.y * c);

    // A lift starts by chance each frame, at the table's rate.
    if (time >= liftedUntil_ && figures_.liftsPerMinute > 0.0f &&
        random_.range(0.0f, 1.0f) < figures_.liftsPerMinute / 60.0f * dt)
        liftedUntil_ = time + figures_.liftSeconds;
    if (time < liftedUntil_ || aimed == Vec2(0.0f)) {
        finger_ = Vec2(0.0f);
        return finger_;
    }
    // Covers the way to the new place like a damped glide: about 95% of it
    // in one travel time.
    const float k =
        figures_.fingerTravel > 0.0f ? 1.0f - std::exp(-3.0f * dt / figures_.fingerTravel) : 1.0f;
    finger_ = finger_ == Vec2(0.0f) ? aimed : finger_ + (aimed - finger_) * k;
    return finger_;
}

}  // namespace crown::game

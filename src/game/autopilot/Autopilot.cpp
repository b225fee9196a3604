#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Random.h"
#include "engine/view/Camera.h"
#include "game/autopilot/AutopilotHint.h"
#include "game/common/Tags.h"

namespace crown::game {

using engine::Vec2;
using engine::Vec3;

namespace {

// How far the finger drags from where it came down (well past the 40-pixel dead zone).
constexpr float kDragPixels = 120.0f;
// A route point counts as reached this far before it along the course.
constexpr float kReachAhead = 0.75f;
// How far beyond the edge of what it avoids the route passes.
constexpr float kClearance = 1.4f;
// The route ends this far past the finish.
constexpr float kPastFinish = 2.0f;
// The finger aims at the route this far ahead of the runner, not at the next
// point itself: aiming at a point the runner is about to reach turns the drag
// sharply for the last metre's offset, and at long frames that turn is held a
// whole frame and lands a frame late, so the runner overshoots to the side.
constexpr float kAimAhead = 5.0f;

// The active hints of one kind, in creation order.
std::vector<const AutopilotHint*> hintsOf(const engine::Runtime& runtime,
                                          AutopilotHint::Kind kind) {
    std::vector<const AutopilotHint*> found;
    for (auto* o : runtime.objectsWith<AutopilotHint>())
        if (auto* hint = o->get<AutopilotHint>();
            hint && hint->kind == kind && hint->isActiveAndEnabled())
            found.push_back(hint);
    return found;
}

Vec3 placeOf(const AutopilotHint& hint) {
    return hint.transform().position();
}

}  // namespace

namespace {
constexpr Autopilot::Skill kSkills[] = {Autopilot::Skill::Strong, Autopilot::Skill::Weak,
                                        Autopilot::Skill::Careful, Autopilot::Skill::Casual,
                                        Autopilot::Skill::Twitchy};
constexpr std::string_view kSkillNames[] = {"strong", "weak", kHands[0].name, kHands[1].name,
                                            kHands[2].name};
}  // namespace

std::string_view Autopilot::nameOf(Skill skill) {
    return kSkillNames[static_cast<size_t>(skill)];
}

std::optional<Autopilot::Skill> Autopilot::skillNamed(std::string_view name) {
    for (Skill skill : kSkills)
        if (nameOf(skill) == name) return skill;
    return std::nullopt;
}

Autopilot::Autopilot(engine::Runtime& runtime, Skill skill, engine::InputBackend* inner)
    : runtime_(runtime), skill_(skill), inner_(inner) {
    if (skill >= Skill::Careful) {
        // Its own draws, seeded from the session's, so the hand's chances leave
        // the game's sequence alone after this one draw.
        const auto seed = static_cast<std::uint64_t>(runtime.random().range(0, 1 << 30));
        hand_.emplace(kHands[static_cast<size_t>(skill) - static_cast<size_t>(Skill::Careful)],
                      seed);
    }
}

bool Autopilot::takesSpeedZones() const {
    return skill_ == Skill::Strong || (hand_ && hand_->figures().takesSpeedZones);
}

void Autopilot::planRoute(const engine::SceneObject& player) {
    using Kind = AutopilotHint::Kind;
    const Vec3 start = player.transform().position();
    std::vector<Vec3> points;
    for (auto* hint : hintsOf(runtime_, Kind::prefer))
        if (!hint->detour || takesSpeedZones()) points.push_back(placeOf(*hint));
    std::sort(points.begin(), points.end(), [](const Vec3& a, const Vec3& b) { return a.z < b.z; });

    // The route ends just past the middle of the finish; nothing beyond it matters.
    Vec3 finish = points.empty() ? start + Vec3(0, 0, 10) : points.back();
    if (auto finishes = hintsOf(runtime_, Kind::finish); !finishes.empty())
        finish = placeOf(*finishes.front());
    std::erase_if(points, [&](const Vec3& p) { return p.z <= start.z || p.z >= finish.z; });
    points.push_back(finish + Vec3(0, 0, kPastFinish));

    // Steer round what lies on the way: pass it on the side with more room
    // toward the next point.
    if (takesSpeedZones()) {
        for (auto* hint : hintsOf(runtime_, Kind::avoid)) {
            const Vec3 c = placeOf(*hint);
            const float r = hint->radius;
            auto after = std::find_if(points.begin(), points.end(),
                                      [&](const Vec3& p) { return p.z > c.z; });
            if (after == points.end()) continue;
            Vec3 before = after == points.begin() ? start : *(after - 1);
            float t = (c.z - before.z) / std::max(after->z - before.z, 0.001f);
            float xOnPath = before.x + (after->x - before.x) * t;
            if (std::abs(xOnPath - c.x) > r + kClearance * 0.5f) continue;
            float side = xOnPath >= c.x ? 1.0f : -1.0f;
            const float aroundX = c.x + side * (r + kClearance);
            after = points.insert(after, Vec3(aroundX, c.y, c.z - r - 0.5f));
            points.insert(after + 1, Vec3(aroundX, c.y, c.z + r + 0.5f));
        }
    }
    route_ = std::move(points);
    origin_ = start;
    next_ = 0;
}

Vec3 Autopilot::aimFrom(const Vec3& at) const {
    // The route's points rise in z, so the route is a line x(z) from the origin on.
    const float z = at.z + kAimAhead;
    Vec3 before = origin_;
    for (const Vec3& p : route_) {
        if (p.z >= z) {
            const float t = (z - before.z) / std::max(p.z - before.z, 0.001f);
            return glm::mix(before, p, std::clamp(t, 0.0f, 1.0f));
        }
        before = p;
    }
    return Vec3(before.x, before.y, z);  // past the last point: straight on
}

Vec2 Autopilot::steeringFor(const engine::SceneObject& player, double time) {
    const Vec3 at = player.transform().position();
    while (next_ < route_.size() && at.z >= route_[next_].z - kReachAhead) ++next_;
    if (next_ >= route_.size()) return Vec2(0.0f);

    Vec3 target = aimFrom(at);
    if (skill_ == Skill::Weak) target.x += 0.8f * static_cast<float>(std::sin(time * 1.7));
    Vec3 d = target - at;
    d.y = 0.0f;

    // The screen's up is the camera's flattened forward, its right the camera's right.
    Vec3 forward(0, 0, 1), right(1, 0, 0);
    if (auto* camera = engine::Camera::main(runtime_)) {
        forward = camera->transform().forward();
        right = camera->transform().right();
        forward.y = right.y = 0.0f;
        if (glm::length(forward) > 1e-5f) forward = glm::normalize(forward);
        if (glm::length(right) > 1e-5f) right = glm::normalize(right);
    }
    Vec2 onScreen(glm::dot(d, right), glm::dot(d, forward));
    float length = glm::length(onScreen);
    return length > 1e-5f ? onScreen / length : Vec2(0.0f);
}

void Autopilot::poll(engine::InputFrame& frame, double time) {
    if (inner_) inner_->poll(frame, time);
    frame.touches.clear();

    engine::SceneObject* player = runtime_.findWithTag(tags::kPlayer);
    if (!player) {
        if (touching_) frame.touches.push_back({0, engine::TouchPhase::Ended, fingerAt_});
        touching_ = false;
        playerId_ = 0;
        return;
    }
    if (player->id() != playerId_) {
        playerId_ = player->id();
        planRoute(*player);
        liftNext_ = touching_;
    }
    if (liftNext_) {
        frame.touches.push_back({0, engine::TouchPhase::Ended, fingerAt_});
        touching_ = liftNext_ = false;
        return;
    }

    Vec2 steer = steeringFor(*player, time);
    if (hand_) steer = hand_->follow(steer, time);
    // The weak player keeps taking its finger off for a second in every three.
    const bool resting = skill_ == Skill::Weak && std::fmod(time, 3.0) > 2.0;
    const bool wantsTouch = steer != Vec2(0.0f) && !resting;
    const auto* input = runtime_.system<engine::Input>();
    const Vec2 centre = (input ? input->screenSize() : engine::Input().screenSize()) * 0.5f;
    if (!wantsTouch) {
        if (touching_) frame.touches.push_back({0, engine::TouchPhase::Ended, fingerAt_});
        touching_ = false;
        return;
    }
    if (!touching_) {
        touching_ = true;
        fingerAt_ = centre;
        frame.touches.push_back({0, engine::TouchPhase::Began, fingerAt_});
        return;
    }
    // The finger moves once the aim is half a pixel from where it last moved to;
    // a slow turn of the aim adds up until it does.
    const Vec2 to = centre + steer * kDragPixels;
    const bool moved = glm::length(to - fingerAt_) > 0.5f;
    if (moved) fingerAt_ = to;
    frame.touches.push_back(
        {0, moved ? engine::TouchPhase::Moved : engine::TouchPhase::Stationary, fingerAt_});
}

}  // namespace crown::game

#pragma once
// A bot that plays the player's runner the way a finger does: it touches the
// screen, drags toward its route a few metres ahead and lifts the finger at the
// end. It plans from the course's AutopilotHints, placed where a player sees
// something (checkpoints and speed zones to run through, push pads to keep
// clear of, the finish), and never reads the computer runners' targets.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "game/autopilot/HumanHand.h"

namespace crown::engine {
class Runtime;
class SceneObject;
}  // namespace crown::engine

namespace crown::game {

class Autopilot : public engine::InputBackend {
public:
    enum class Skill {
        Strong,  // the straightest route through the preferred points and detours,
                 // round the avoided ones
        Weak,    // the plain preferred points, but it steers round nothing, wanders and
                 // keeps lifting its finger, so the level can be lost
        // Like people, through a HumanHand with kHands' figures of that name.
        Careful,
        Casual,
        Twitchy,
    };
    static std::string_view nameOf(Skill skill);
    static std::optional<Skill> skillNamed(std::string_view name);

    // `inner` (optional) is polled first, so scripted buttons and keys still
    // reach the game; the autopilot's finger replaces its touches.
    Autopilot(engine::Runtime& runtime, Skill skill, engine::InputBackend* inner = nullptr);

    void poll(engine::InputFrame& frame, double time) override;

    // The route planned for the current level, in world space (for tests and the trace).
    const std::vector<engine::Vec3>& route() const { return route_; }

private:
    void planRoute(const engine::SceneObject& player);
    engine::Vec3 aimFrom(const engine::Vec3& at) const;
    engine::Vec2 steeringFor(const engine::SceneObject& player, double time);
    bool takesSpeedZones() const;

    engine::Runtime& runtime_;
    Skill skill_;
    engine::InputBackend* inner_;
    std::optional<HumanHand> hand_;  // the human-like skills'

    std::uint64_t playerId_ = 0;  // the runner the route was planned for
    std::vector<engine::Vec3> route_;
    engine::Vec3 origin_{0.0f};  // where the runner stood when the route was planned
    size_t next_ = 0;
    bool touching_ = false;
    bool liftNext_ = false;  // end the touch before beginning a new one
    engine::Vec2 fingerAt_{0.0f};
};

}  // namespace crown::game

#pragma once
// Which moments of the race make which sound. It listens to the cues the
// race's components raise (game/common/Cues.h) and asks the sound player for
// the clip of each:
//
// - the countdown's 3, 2 and 1, and GO;
// - the player's footsteps while it runs on the ground, one per stride, so
//   they come faster and louder as it speeds up; its jump as it leaves the ground;
// - the player entering a speed zone;
// - a push pad launching a ragdoll;
// - a thrower's ball leaving it, and the ball hitting a runner;
// - the crown changing hands; the first runner over the finish line;
// - the win sting when the continue or rate-us panel shows, the lose sting with
//   the restart panel; a click for every on-screen button pressed.
// Sounds away from the player are quieter.
#include <string>

#include "engine/core/Cue.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace crown::engine {
class SoundPlayer;
}  // namespace crown::engine

namespace crown::game {

class RaceSounds : private engine::Runtime::Observer {
public:
    RaceSounds(engine::Runtime& runtime, engine::SoundPlayer& player);
    ~RaceSounds() override;
    RaceSounds(const RaceSounds&) = delete;
    RaceSounds& operator=(const RaceSounds&) = delete;

private:
    void sceneLoaded(int buildIndex, const std::string& name) override;
    void buttonPressed(engine::SceneObject& object) override;
    void heard(const engine::Cue& cue);

    void footstep(float speed);
    void leadChanged();
    bool isPlayer(const engine::SceneObject* object) const;
    // 1 near the player, quieter with distance.
    float volumeAt(engine::Vec3 position);
    engine::Vec3 listener();

    engine::Runtime& runtime_;
    engine::SoundPlayer& player_;
    engine::CueChannel::Subscription cues_;

    engine::Ref<engine::SceneObject> playerRunner_;  // found on first use in a level
    bool leftFoot_ = false;
    double crownSoundAt_ = -1e9;
};

}  // namespace crown::game

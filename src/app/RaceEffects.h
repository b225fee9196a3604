#pragma once
// Which moments of the race the screen shows, from the cues the race's
// components raise (game/common/Cues.h), drawn by render/effects:
//
// - dust at the feet of every runner's stride near the camera;
// - a burst, a shake of the view and a red flash when a ball hits the
//   player's runner or a push pad throws it (others' hits show no more than
//   their ragdoll does);
// - streaks rushing past the player while it is in a speed zone;
// - confetti over the player crossing the finish first.
//
// It advances the effects by every frame's time, so a pause holds them.
#include <string>

#include "engine/core/Cue.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"

namespace crown::render {
class ScreenEffects;
}

namespace crown::app {

class RaceEffects : private engine::Runtime::Observer {
public:
    RaceEffects(engine::Runtime& runtime, render::ScreenEffects& effects);
    ~RaceEffects() override;
    RaceEffects(const RaceEffects&) = delete;
    RaceEffects& operator=(const RaceEffects&) = delete;

private:
    void sceneLoaded(int buildIndex, const std::string& name) override;
    void frameEnded() override;
    void heard(const engine::Cue& cue);
    static bool isPlayer(const engine::SceneObject* object);
    engine::SceneObject* player();

    engine::Runtime& runtime_;
    render::ScreenEffects& effects_;
    engine::CueChannel::Subscription cues_;
    engine::Ref<engine::SceneObject> player_;  // found on first use in a level
    float streaksFor_ = 0.0f;                  // seconds the streaks run on even outside the zone
    float zoneMultiplier_ = 0.0f;  // the player's speed multiplier inside its last zone; 0 for none
};

}  // namespace crown::app

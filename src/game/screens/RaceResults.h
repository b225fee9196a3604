#pragma once
// What the end panels tell about the race just run: the player's place, the
// race time (from GO to the moment the race was decided: the first runner
// over the line, or the player's fall), the gap in metres to the winner or,
// for a winner, to the runner behind at that moment, and the level; on the
// last level's panel also the whole run's racing time (RunClock). Each line
// is filled as its panel shows.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Cue.h"
#include "engine/core/Handle.h"

namespace crown::engine {
class TextElement;
}

namespace crown::game {

class RaceHud;

class RaceResults : public engine::Component {
public:
    engine::Ref<RaceHud> hud;  // the places and the progress along the course
    // The lines of every panel, by what they show ("2nd"; "Level 3 · 12.45 s";
    // "4.1 m ahead of 2nd"; "Whole run 5:13.67").
    std::vector<engine::Ref<engine::TextElement>> places, times, gaps, runTimes;

    // The countdown the race time starts after, seconds.
    static constexpr float kCountdown = 3.0f;

    static std::string clockText(double seconds);  // "12.45 s", "5:13.67"

protected:
    void awake() override;
    void lateUpdate() override;

private:
    friend void describe(engine::Schema<RaceResults>&);
    void heard(const engine::Cue& cue);
    void decide(double raceTime, const engine::SceneObject* winner);
    void fill(const std::vector<engine::Ref<engine::TextElement>>& lines,
              const std::string& text) const;

    engine::CueChannel::Subscription cues_;
    double loadedAt_ = 0.0;
    bool decided_ = false;
    double raceTime_ = 0.0;
    std::string gap_;
};

}  // namespace crown::game

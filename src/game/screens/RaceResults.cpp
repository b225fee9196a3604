/*
 * Fixes the outcome of the race at the first deciding cue and writes it into the end panels once
 * they are visible. heard() turns a finish or a loss into a race time, decide() stores it, adds it
 * to the run clock and words the gap, and lateUpdate() then offers the texts to the lines every
 * frame. decided_ is set once and never cleared, so a loss cue that follows another runner's
 * finish changes nothing and no race is added twice.
 */
#include "game/screens/RaceResults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/schema/Registry.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/TextElement.h"
#include "game/character/ThirdPersonCharacter.h"
#include "game/common/Cues.h"
#include "game/common/Platform.h"
#include "game/common/Tags.h"
#include "game/race/RaceHud.h"
#include "game/race/managerScript.h"
#include "game/screens/RunClock.h"

namespace crown::game {

std::string RaceResults::clockText(double seconds) {
    char text[32];
    // NaN, infinity and negative times all read as zero. From a minute on, the seconds are padded
    // to five characters: 313.67 gives "5:13.67" and 303.2 gives "5:03.20".
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    if (seconds < 60.0)
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    else
        std::snprintf(text, sizeof text, "%d:%05.2f", int(seconds / 60.0),
                      std::fmod(seconds, 60.0));
    return text;
}

void RaceResults::awake() {
    loadedAt_ = Platform(*this).time();
    cues_ = Platform(*this).runtime().cues().subscribe([this](const engine::Cue& c) { heard(c); });
}

void RaceResults::heard(const engine::Cue& cue) {
    if (decided_) return;
    // Measured from the load, less the countdown: loaded at 10 s and finished at 25.5 s, the race
    // took 12.5 s.
    const double sinceGo = Platform(*this).time() - loadedAt_ - kCountdown;
    if (cue.kind == cues::kFinish)
        decide(sinceGo, cue.object);
    else if (cue.kind == cues::kLose)  // the player fell: its panel waits after the fall
        decide(sinceGo - ThirdPersonCharacter::kLossPanelDelay, nullptr);
}

// The gap as it stood when the race was decided, by the course's progress:
// a winner's to the runner behind, anyone else's to the winner (or, after a
// fall, to whoever led).
void RaceResults::decide(double raceTime, const engine::SceneObject* winner) {
    decided_ = true;
    raceTime_ = std::max(raceTime, 0.0);
    if (RunClock::instance) RunClock::instance->add(raceTime_);
    // The time is already stored and added by now, so missing standings cost only the gap text.
    if (!hud || !hud->standings) return;
    const auto& runners = hud->standings->runners;
    const auto& progress = hud->progress();
    int player = -1, first = -1;
    for (size_t i = 0; i < runners.size() && i < progress.size(); ++i) {
        if (!runners[i]) continue;
        if (runners[i]->object().compareTag(tags::kPlayer)) player = int(i);
        // With a winner, first is the runner whose object matches. Without one it is the runner
        // with the most progress, and a tie keeps the lower index.
        if (winner ? &runners[i]->object() == winner : first < 0 || progress[i] > progress[first])
            first = int(i);
    }
    if (player < 0 || first < 0) return;
    const float length = hud->courseLength();
    char text[64];
    if (first == player) {
        // The -1 stands for no other runner, in which case the gap stays empty. Progress is a
        // share of the course: 0.90 against 0.85 on 100 m gives "5.0 m ahead of 2nd".
        float other = -1.0f;
        for (size_t i = 0; i < runners.size() && i < progress.size(); ++i)
            if (runners[i] && int(i) != player) other = std::max(other, progress[i]);
        if (other < 0.0f) return;
        std::snprintf(text, sizeof text, "%.1f m ahead of 2nd",
                      std::max(0.0f, progress[player] - other) * length);
    } else {
        std::snprintf(text, sizeof text, "%.1f m behind the %s",
                      std::max(0.0f, progress[first] - progress[player]) * length,
                      winner ? "winner" : "leader");
    }
    gap_ = text;
}

void RaceResults::lateUpdate() {
    if (!decided_) return;
    // Once a panel tells the results, the race's bar makes way for it (on a
    // landscape screen the panel reaches up to it).
    const auto shown = [](const auto& lines) {
        return std::any_of(lines.begin(), lines.end(), [](const auto& line) {
            return line && line->object().activeInHierarchy();
        });
    };
    if (hud && hud->bar && shown(places)) hud->bar->setEnabled(false);
    // A place that is not yet known gives an empty text, which leaves the line empty, so fill()
    // tries again next frame.
    fill(places, hud && hud->place() > 0 ? RaceHud::ordinal(hud->place()) : "");
    fill(times, "Level " + std::to_string(Platform(*this).activeBuildIndex()) + "  ·  " +
                    clockText(raceTime_));
    fill(gaps, gap_);
    // The total already includes this race, since decide() added it before any line could be
    // filled.
    if (RunClock::instance) fill(runTimes, "Whole run " + clockText(RunClock::instance->total()));
}

// Each line once, as its panel shows.
void RaceResults::fill(const std::vector<engine::Ref<engine::TextElement>>& lines,
                       const std::string& text) const {
    for (const auto& line : lines)
        if (line && line->object().activeInHierarchy() && line->text().empty()) line->setText(text);
}

void describe(engine::Schema<RaceResults>& s) {
    s.setting("hud", &RaceResults::hud);
    s.setting("places", &RaceResults::places);
    s.setting("times", &RaceResults::times);
    s.setting("gaps", &RaceResults::gaps);
    s.setting("runTimes", &RaceResults::runTimes);
    s.state("decided", &RaceResults::decided_);
}

CROWN_COMPONENT(RaceResults);

}  // namespace crown::game

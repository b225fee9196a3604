/*
 * Keeps the index of the leading runner from frame to frame and switches crowns when it changes.
 * Each update() first has sceneProblem() confirm the references, then compares the runners' z
 * distances with that of the current leader. A runner must be strictly nearer to take the lead, so
 * a tie leaves it where it is. The checkRanks() routine only waits and has no part in the ranking.
 */
#include "game/race/managerScript.h"

#include <string>

#include "engine/schema/Registry.h"
#include "game/common/Cues.h"
#include "game/common/Platform.h"

namespace crown::game {

using engine::Routine;

Routine managerScript::checkRanks() {
    while (playing) co_await engine::waitSeconds(0.1f);
}

void managerScript::start() {
    startRoutine(checkRanks());
    actualGame = GameState::playing;
}

std::string managerScript::sceneProblem() const {
    if (!finishLine) return "finishLine is not set";
    // The sizes are checked before the loop indexes both lists, so a short list gives a message
    // rather than a read past its end.
    if (runners.size() < kRunnerCount)
        return "runners has " + std::to_string(runners.size()) + " entries, 4 are needed";
    if (crowns.size() < kRunnerCount)
        return "crowns has " + std::to_string(crowns.size()) + " entries, 4 are needed";
    for (int i = 0; i < kRunnerCount; ++i) {
        if (!runners[i]) return "runner " + std::to_string(i) + " is missing";
        if (!crowns[i]) return "crown " + std::to_string(i) + " is missing";
    }
    return {};
}

void managerScript::update() {
    // Checked again each frame, so the scan starts as soon as the scene is complete.
    if (auto problem = sceneProblem(); !problem.empty()) {
        if (!warned_) warn(": " + problem + "; the standings are not worked out");
        warned_ = true;
        return;
    }

    const int leaderBefore = leaderIndex;
    const float finishZ = finishLine->position().z;
    // The distance of the runner that led when the frame began; later changes of
    // the lead within this scan are measured against it too.
    const float g = finishZ - runners[leaderIndex]->position().z;
    for (int i = 0; i < kRunnerCount; ++i) {
        // The distance is signed: with the finish at z 100, runners at 98 and 103 get 2 and -3,
        // and the second counts as nearer.
        const float gi = finishZ - runners[i]->position().z;
        if (gi < g) {
            leaderIndex = i;
            crowns[i]->setActive(true);
        } else if (i != leaderIndex) {
            crowns[i]->setActive(false);
        }
    }
    // Compared after the scan, so a frame raises one lead cue at most.
    if (leaderIndex != leaderBefore)
        Platform(*this).cue(cues::kLead, runners[leaderIndex]->object());
}

void describe(engine::Schema<managerScript>& s) {
    s.setting("playing", &managerScript::playing);
    s.setting("finishLine", &managerScript::finishLine);
    s.setting("runners", &managerScript::runners);
    s.setting("crowns", &managerScript::crowns);
    s.state("leaderIndex", &managerScript::leaderIndex);
    s.state("actualGame", &managerScript::actualGame);
}

CROWN_COMPONENT(managerScript);

}  // namespace crown::game

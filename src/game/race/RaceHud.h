#pragma once
// What the player reads at a glance during a race, worked out every frame:
// how far each runner is along the course (from the start through the
// checkpoints to the finish line), the player's place among them, and the
// level. It fills the race's ProgressBar: "Level N" as its title, the place
// ("2nd") as its badge, a dot per runner in the runner's colour, the
// standings' leader crowned.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace crown::engine {
class ProgressBar;
}

namespace crown::game {

class managerScript;

class RaceHud : public engine::Component {
public:
    engine::Ref<managerScript> standings;  // the runners, the finish line and the leader
    std::vector<engine::Ref<engine::Transform>> checkpoints;  // in course order
    // The finish zone, which goes away at the first arrival: the runner
    // furthest along then has won, and the others finish as they reach the
    // point it had. Without one, runners finish at the finish line.
    engine::Ref<engine::SceneObject> finish;
    engine::Ref<engine::ProgressBar> bar;

    // The player's place from 1, or 0 without a player among the runners.
    int place() const { return place_; }
    // Each runner's share of the course, 0 to 1, in the standings' order.
    const std::vector<float>& progress() const { return progress_; }

    // The course's length along the ground, metres: from the start through
    // the checkpoints to the finish line.
    float courseLength() const;

    static std::string ordinal(int place);  // "1st", "2nd", "3rd", "4th", ...

protected:
    void start() override;
    void lateUpdate() override;

private:
    friend void describe(engine::Schema<RaceHud>&);
    float progressAt(engine::Vec3 position) const;

    std::vector<engine::Vec3> path_;  // the start, the checkpoints, the finish line
    std::vector<float> progress_;
    std::vector<int> finished_;  // runners in the order they reached the finish
    float finishedAt_ = 1.0f;    // the progress that counts as over the line
    int place_ = 0;
    bool warned_ = false;
};

}  // namespace crown::game

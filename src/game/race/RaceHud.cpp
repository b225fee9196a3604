/*
 * Measures the race along a polyline on the ground and turns the result into a place and the
 * contents of a progress bar. start() builds the path once, and lateUpdate() projects each runner
 * onto it, notes who has finished, ranks the player and rewrites the bar. Arrivals are remembered
 * in finished_, so a runner that moves back after finishing keeps its rank. If start() cannot
 * build a path, path_ stays empty and lateUpdate() warns once and shows nothing.
 */
#include "game/race/RaceHud.h"

#include <algorithm>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/schema/Registry.h"
#include "engine/ui/ProgressBar.h"
#include "engine/view/Visual.h"
#include "game/common/Platform.h"
#include "game/common/Tags.h"
#include "game/race/managerScript.h"

namespace crown::game {

using engine::Vec3;

namespace {

// The ground distance: a runner thrown up or fallen below the course has
// come no further along it.
Vec3 flat(Vec3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

std::string RaceHud::ordinal(int place) {
    // The tens digit is tested first because 11, 12 and 13 take "th" whatever their last digit:
    // 112 gives tens 1 and "112th", while 22 gives tens 2, last 2 and "22nd".
    const int tens = place % 100 / 10, last = place % 10;
    const char* suffix = tens == 1 || last == 0 || last > 3 ? "th"
                         : last == 1                        ? "st"
                         : last == 2                        ? "nd"
                                                            : "rd";
    return std::to_string(place) + suffix;
}

void RaceHud::start() {
    if (!standings || standings->runners.empty() || !standings->finishLine) return;
    // The start is where the runners stand now, between their lanes.
    Vec3 start(0.0f);
    int counted = 0;
    for (const auto& runner : standings->runners)
        if (runner) {
            start += runner->position();
            ++counted;
        }
    // Without this return the average below would divide by zero when every runner reference is
    // empty.
    if (counted == 0) return;
    path_ = {flat(start / float(counted))};
    for (const auto& checkpoint : checkpoints)
        if (checkpoint) path_.push_back(flat(checkpoint->position()));
    path_.push_back(flat(standings->finishLine->position()));
}

float RaceHud::courseLength() const {
    float total = 0.0f;
    // Written as i + 1 < size because the size is unsigned: size - 1 would wrap around on an empty
    // path.
    for (size_t i = 0; i + 1 < path_.size(); ++i) total += glm::distance(path_[i], path_[i + 1]);
    return total;
}

// The share of the path's length up to the point of the path nearest `position`.
float RaceHud::progressAt(Vec3 position) const {
    const Vec3 p = flat(position);
    float total = 0.0f, along = 0.0f, nearest = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < path_.size(); ++i) {
        const Vec3 a = path_[i], ab = path_[i + 1] - a;
        const float length = glm::length(ab);
        // The projection of p onto the segment, clamped so that the nearest point stays between
        // its ends. A segment of almost no length, such as two checkpoints on one spot, takes 0
        // instead of dividing by zero.
        const float t =
            length > 1e-4f ? std::clamp(glm::dot(p - a, ab) / (length * length), 0.0f, 1.0f) : 0.0f;
        const float distance = glm::length(a + t * ab - p);
        // On equal distances the earlier segment wins. With segments of 10 and 30 and the nearest
        // point halfway along the second, along is 10 + 0.5 * 30 = 25 and the progress 25 / 40 =
        // 0.625.
        if (distance < nearest) {
            nearest = distance;
            along = total + t * length;
        }
        total += length;
    }
    return total > 1e-4f ? std::clamp(along / total, 0.0f, 1.0f) : 0.0f;
}

void RaceHud::lateUpdate() {
    if (!standings || !bar || path_.size() < 2) {
        if (!warned_)
            warn(!standings ? ": standings is not set; no place or progress is shown"
                 : !bar     ? ": bar is not set; no place or progress is shown"
                            : ": the standings have no runners or finish line to measure");
        warned_ = true;
        return;
    }
    const auto& runners = standings->runners;
    progress_.assign(runners.size(), 0.0f);
    int player = -1, furthest = -1;
    for (size_t i = 0; i < runners.size(); ++i) {
        // A missing runner keeps its slot with progress 0, so indices still match the standings'
        // list.
        if (!runners[i]) continue;
        progress_[i] = progressAt(runners[i]->position());
        if (furthest < 0 || progress_[i] > progress_[furthest]) furthest = int(i);
        if (runners[i]->object().compareTag(tags::kPlayer)) player = int(i);
    }
    // Runs once at most, since it needs finished_ to be empty. It lowers the threshold from 1 to
    // the winner's progress, say 0.97, and the loop below then adds the others as they reach 0.97.
    if (finish && !finish->activeInHierarchy() && finished_.empty() && furthest >= 0) {
        finished_.push_back(furthest);
        finishedAt_ = progress_[furthest];
    }
    for (size_t i = 0; i < runners.size(); ++i)
        if (runners[i] && progress_[i] >= finishedAt_ &&
            std::find(finished_.begin(), finished_.end(), int(i)) == finished_.end())
            finished_.push_back(int(i));

    // Runners that finished come first, in the order they did; the rest by
    // how far they are, the earlier in the list first on a tie.
    const auto standing = [&](int i) {
        const auto order = std::find(finished_.begin(), finished_.end(), i);
        // Progress never exceeds 1, so any finisher outranks any runner still racing: with three
        // finishers the first scores 2 + 3 = 5 and the last 2 + 1 = 3.
        return order == finished_.end() ? progress_[i] : 2.0f + float(finished_.end() - order);
    };
    place_ = 0;
    if (player >= 0) {
        place_ = 1;
        for (int i = 0; i < int(runners.size()); ++i)
            if (i != player && runners[i])
                place_ += standing(i) > standing(player) ||
                          (standing(i) == standing(player) && i < player);
    }

    bar->title = "Level " + std::to_string(Platform(*this).activeBuildIndex());
    bar->badge = place_ > 0 ? ordinal(place_) : "";
    bar->dots.clear();
    for (size_t i = 0; i < runners.size(); ++i) {
        if (!runners[i]) continue;
        const auto* visual = runners[i]->object().get<engine::Visual>();
        // The crowned dot follows the standings' own leader, measured along z, so it can differ
        // from the dot furthest along this path.
        bar->dots.push_back({progress_[i], visual ? visual->colour : engine::Vec4(1.0f),
                             int(i) == standings->leader(), int(i) == player});
    }
}

void describe(engine::Schema<RaceHud>& s) {
    s.setting("standings", &RaceHud::standings);
    s.setting("checkpoints", &RaceHud::checkpoints);
    s.setting("finish", &RaceHud::finish);
    s.setting("bar", &RaceHud::bar);
    s.state("place", &RaceHud::place_);
    s.state("progress", &RaceHud::progress_);
}

CROWN_COMPONENT(RaceHud);

}  // namespace crown::game

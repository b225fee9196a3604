/*
 * Watches a running game and keeps one record per level played: who finished first and when, which
 * panels came up, and the stored progress. A record opens when a scene loads, gathers events while
 * it is the last one, and closes at the next load or at finish(). finish() has to be called before
 * summary(), or a level still open lacks its stored progress. The runtime must outlive the report,
 * which unregisters itself on destruction.
 */
#include "app/LevelReport.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/AssetLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Preferences.h"
#include "game/common/BuildIndex.h"
#include "game/common/Tags.h"

namespace crown::app {

namespace {
std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}
}  // namespace

LevelReport::LevelReport(engine::Runtime& runtime, engine::AssetLibrary& assets,
                         engine::Preferences& prefs, std::FILE* progress)
    : runtime_(runtime), assets_(assets), prefs_(prefs), progress_(progress) {
    runtime_.addObserver(this);
}

LevelReport::~LevelReport() {
    runtime_.removeObserver(this);
}

void LevelReport::sceneLoaded(int buildIndex, const std::string& name) {
    // Comes before the early return, so going back to the start scene also ends the level that was
    // open.
    close();
    // A scene that failed to load was never played.
    if (buildIndex == game::kStartSceneIndex || assets_.lastLoadError()) return;
    Level level;
    level.buildIndex = buildIndex;
    level.name = name;
    level.startedAt = runtime_.time().time();
    levels_.push_back(std::move(level));
}

void LevelReport::activeFlagChanged(engine::SceneObject& object, bool value) {
    if (levels_.empty() || levels_.back().done) return;
    Level& level = levels_.back();
    // The first deactivation counts; once winner is set, later ones are ignored.
    if (!value && object.compareTag(game::tags::kWon) && level.winner.empty()) {
        // The finish goes away as the first runner enters it: that is the runner
        // furthest along the course.
        const engine::SceneObject* first = nullptr;
        auto racers = runtime_.objectsWithTag(game::tags::kPlayer);
        for (engine::SceneObject* o : runtime_.objectsWithTag(game::tags::kRunner))
            racers.push_back(o);
        // In creation order: of two runners level on the course, the older is named.
        std::sort(racers.begin(), racers.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
        // Strictly greater, so a tie keeps the earlier one: with ids 7 and 12 both at z = 50, 7 is
        // named.
        for (const engine::SceneObject* o : racers)
            if (!first || o->transform().position().z > first->transform().position().z) first = o;
        // The "?" keeps winner filled even when there are no racers, so the level still counts as
        // finished.
        level.winner = first ? first->name() : "?";
        level.finishedAfter = runtime_.time().time() - level.startedAt;
    }
    if (value && object.name().starts_with("Panel")) level.panels.push_back(object.name());
}

void LevelReport::close() {
    // Makes a second call harmless: a closed level is neither updated nor printed again.
    if (levels_.empty() || levels_.back().done) return;
    Level& level = levels_.back();
    level.done = true;
    level.levelReached = prefs_.getInt(game::kLevelReachedKey, 0);
    if (progress_) std::fprintf(progress_, "%s\n", describe(level).c_str());
}

void LevelReport::finish() {
    close();
}

std::string LevelReport::describe(const Level& level) {
    std::string line = level.name + " (build index " + std::to_string(level.buildIndex) + "): ";
    line += level.winner.empty()
                ? "nobody finished"
                : level.winner + " finished first after " + seconds(level.finishedAfter);
    line += "; ";
    if (level.panels.empty()) {
        line += "no panel shown";
    } else {
        // Two panels named PanelA and PanelB give "PanelA, PanelB shown".
        for (size_t i = 0; i < level.panels.size(); ++i) line += (i ? ", " : "") + level.panels[i];
        line += " shown";
    }
    line += "; levelReached = " + std::to_string(level.levelReached);
    return line;
}

std::string LevelReport::summary() const {
    std::string text;
    int won = 0;
    // Goes by the object's name, not its tag.
    for (auto& level : levels_)
        if (level.winner == "Player") ++won;
    text += "levels played: " + std::to_string(levels_.size()) +
            ", won by the player: " + std::to_string(won) + "\n";
    for (auto& level : levels_) text += "  " + describe(level) + "\n";
    return text;
}

}  // namespace crown::app

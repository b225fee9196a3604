#pragma once
// The per-level part of the simulator's summary: for each level played, who
// entered the finish first and when, which end panel showed, and the stored
// progress when the level was left.
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace crown::engine {
class AssetLibrary;
class Preferences;
}  // namespace crown::engine

namespace crown::app {

class LevelReport : public engine::Runtime::Observer {
public:
    struct Level {
        int buildIndex = 0;
        std::string name;
        double startedAt = 0.0;
        std::string winner;  // empty when nobody reached the finish
        double finishedAfter = 0.0;
        std::vector<std::string> panels;
        int levelReached = 0;
        bool done = false;
    };

    // `progress` (optional) gets a line as each level ends.
    LevelReport(engine::Runtime& runtime, engine::AssetLibrary& assets, engine::Preferences& prefs,
                std::FILE* progress);
    ~LevelReport() override;
    LevelReport(const LevelReport&) = delete;
    LevelReport& operator=(const LevelReport&) = delete;

    // Closes the level under way (at the end of the run).
    void finish();
    const std::vector<Level>& levels() const { return levels_; }
    std::string summary() const;
    static std::string describe(const Level& level);

    void sceneLoaded(int buildIndex, const std::string& name) override;
    void activeFlagChanged(engine::SceneObject& object, bool value) override;

private:
    void close();

    engine::Runtime& runtime_;
    engine::AssetLibrary& assets_;
    engine::Preferences& prefs_;
    std::FILE* progress_;
    std::vector<Level> levels_;
};

}  // namespace crown::app

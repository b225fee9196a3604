#pragma once
// What `crownrun sim` reports: a JSON Lines record for every event the
// runtime, the log and the preferences announce (docs/sim.md lists them), and
// the tallies for the human summary. Numbers are written as the shortest text
// that reads back as the same 32-bit float, so equal runs give equal bytes.
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/services/Log.h"

namespace crown::engine {
class AppLoop;
class AssetLibrary;
class Preferences;
}  // namespace crown::engine

namespace crown::app {

struct SampleRequest;

class SimTrace : public engine::Runtime::Observer {
public:
    // `out` receives the trace; null keeps only the summary. Records count the
    // loop's turns as frames, also those a fullscreen ad held.
    SimTrace(engine::Runtime& runtime, const engine::AppLoop& loop, engine::AssetLibrary& assets,
             engine::Preferences& prefs, std::ostream* out);
    ~SimTrace() override;
    SimTrace(const SimTrace&) = delete;
    SimTrace& operator=(const SimTrace&) = delete;

    void sample(const std::vector<SampleRequest>& requests);
    void end(const std::string& reason);
    // After each turn of the loop: what the ads' clock raised during it joins
    // the trace in that turn, also while no frame of the game runs.
    void turnEnded();
    // Scenes loaded, objects shown, preferences written, warnings.
    std::string summary() const;

    void activeFlagChanged(engine::SceneObject& object, bool value) override;
    void sceneLoaded(int buildIndex, const std::string& name) override;
    void textChanged(engine::SceneObject& object, const std::string& text) override;
    void buttonPressed(engine::SceneObject& object) override;
    void frameEnded() override;

private:
    using Record = nlohmann::ordered_json;
    Record record(const char* type) const;
    void write(const Record& record);
    void logged(const engine::LogRecord& line);
    void writeLog(const engine::LogRecord& line);
    void drainLog();
    double now() const;

    engine::Runtime& runtime_;
    const engine::AppLoop& loop_;
    engine::AssetLibrary& assets_;
    engine::Preferences& prefs_;
    std::ostream* out_;
    int sink_ = 0;
    std::thread::id mainThread_ = std::this_thread::get_id();
    std::mutex pendingMutex_;
    std::vector<engine::LogRecord> pending_;  // logged on other threads, written on this one

    struct Moment {
        double t;
        std::string text;
    };
    std::vector<Moment> scenes_, shown_, prefsWritten_, clicks_;
    std::vector<std::string> warnings_;
    std::string endReason_;
};

}  // namespace crown::app

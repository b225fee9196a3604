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
#include <utility>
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
    // Before each turn of the loop: lines another thread raises during it
    // carry that turn, also when no frame of the game runs in it.
    void turnStarts();
    // Scenes loaded, objects shown, preferences written, warnings.
    std::string summary() const;
    // Why the trace could not be written (a full disk), or empty while it can.
    // From the first failed write on, the log goes to standard error again.
    const std::string& lost() const { return lost_; }

    void activeFlagChanged(engine::SceneObject& object, bool value) override;
    void sceneLoaded(int buildIndex, const std::string& name) override;
    void textChanged(engine::SceneObject& object, const std::string& text) override;
    void buttonPressed(engine::SceneObject& object) override;
    void frameEnded() override;

private:
    using Record = nlohmann::ordered_json;
    // When a record happened: the frame it belongs to and its game time.
    struct Stamp {
        long long frame = 0;
        double t = 0.0;
    };
    Record record(const char* type) const;
    Record record(const char* type, Stamp at) const;
    void write(const Record& record);
    void checkStream();
    void logged(const engine::LogRecord& line);
    void writeLog(const engine::LogRecord& line, Stamp at);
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
    // Logged on other threads, written on this one with the last frame that
    // had ended when they were raised: the same whatever else the trace records.
    std::vector<std::pair<engine::LogRecord, Stamp>> pending_;
    Stamp lastEnded_;  // guarded by pendingMutex_

    struct Moment {
        double t;
        std::string text;
    };
    std::vector<Moment> scenes_, shown_, prefsWritten_, clicks_;
    std::vector<std::string> warnings_;
    std::string endReason_;
    std::string lost_;
};

}  // namespace crown::app

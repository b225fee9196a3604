#pragma once
// Information and warning lines, one line each, to stderr and to any added
// sink. Safe to call from any thread.
//
// A warning that repeats (the same text about the same object) is written
// the first time only; flushRepeats() then writes it once more with the count
// of repeats, and starts over. The runtime flushes at each scene load and
// every kRepeatFlushSeconds, so a fault that recurs every frame costs one
// line per interval instead of flooding the output.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace crown::engine {

enum class LogLevel { Info, Warning };

struct LogRecord {
    LogLevel level;
    std::string text;
    std::string context;  // path of the scene object the line is about, or empty
};

class Log {
public:
    using Sink = std::function<void(const LogRecord&)>;

    explicit Log(bool toStderr = true) : toStderr_(toStderr) {}

    void info(std::string_view text, std::string_view context = {});
    void warning(std::string_view text, std::string_view context = {});
    void write(LogLevel level, std::string_view text, std::string_view context = {});

    // Returns an id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);
    void setStderr(bool on);

    static constexpr double kRepeatFlushSeconds = 10.0;
    // How many different warnings are told apart between two flushes; more
    // are written as they come.
    static constexpr size_t kMaxTracked = 1000;
    // Writes each warning that repeated since the last flush, with its count.
    void flushRepeats();

private:
    // Writes a record to stderr and the sinks; the mutex is held.
    void emit(const LogRecord& record);

    std::mutex mutex_;
    // Warnings seen since the last flush, by context and text: the repeats not written.
    std::map<std::pair<std::string, std::string>, long long> repeats_;
    bool toStderr_;
    int nextId_ = 1;
    std::vector<std::pair<int, Sink>> sinks_;
};

}  // namespace crown::engine

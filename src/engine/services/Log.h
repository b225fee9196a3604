#pragma once
// Information and warning lines, one line each, to stderr and to any added
// sink. Safe to call from any thread.
#include <functional>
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

private:
    std::mutex mutex_;
    bool toStderr_;
    int nextId_ = 1;
    std::vector<std::pair<int, Sink>> sinks_;
};

}  // namespace crown::engine

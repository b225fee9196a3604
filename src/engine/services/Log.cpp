#include "engine/services/Log.h"

#include <cstdio>

namespace crown::engine {

void Log::info(std::string_view text, std::string_view context) {
    write(LogLevel::Info, text, context);
}

void Log::warning(std::string_view text, std::string_view context) {
    write(LogLevel::Warning, text, context);
}

void Log::write(LogLevel level, std::string_view text, std::string_view context) {
    LogRecord record{level, std::string(text), std::string(context)};
    std::lock_guard lock(mutex_);
    if (toStderr_) {
        std::fprintf(stderr, "%s%.*s%s%.*s%s\n", level == LogLevel::Warning ? "warning: " : "",
                     static_cast<int>(text.size()), text.data(), context.empty() ? "" : " [",
                     static_cast<int>(context.size()), context.data(), context.empty() ? "" : "]");
    }
    for (auto& [id, sink] : sinks_) sink(record);
}

int Log::addSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.emplace_back(nextId_, std::move(sink));
    return nextId_++;
}

void Log::removeSink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void Log::setStderr(bool on) {
    std::lock_guard lock(mutex_);
    toStderr_ = on;
}

}  // namespace crown::engine

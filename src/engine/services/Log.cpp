/*
 * Hands each record to stderr and the sinks on the calling thread, and turns repeated warnings
 * into counts that are written later. Every public method ends up taking one mutex, which guards
 * the counts, the sink list and the stderr switch. A sink runs while that mutex is held, so it
 * must not call back into the same Log.
 */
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
    // Info lines skip the table, so equal ones are each written.
    if (level == LogLevel::Warning) {
        auto key = std::make_pair(record.context, record.text);
        // The first warning of a key is stored with 0 and written. Three equal ones leave a count
        // of 2, which flushRepeats() reports as "repeated 2 more times".
        if (auto it = repeats_.find(key); it != repeats_.end()) {
            ++it->second;
            return;
        }
        if (repeats_.size() < kMaxTracked) repeats_.emplace(std::move(key), 0);
    }
    emit(record);
}

void Log::flushRepeats() {
    std::lock_guard lock(mutex_);
    // A warning that still recurs stays quiet until the next count; one that
    // went quiet is written in full when it comes back.
    std::erase_if(repeats_, [](const auto& entry) { return entry.second == 0; });
    for (auto& [key, count] : repeats_) {
        emit({LogLevel::Warning,
              key.second + " (repeated " + std::to_string(count) + " more time" +
                  (count == 1 ? "" : "s") + ")",
              key.first});
        count = 0;
    }
}

void Log::emit(const LogRecord& record) {
    const std::string& text = record.text;
    const std::string& context = record.context;
    if (toStderr_) {
        std::fprintf(stderr, "%s%.*s%s%.*s%s\n",
                     record.level == LogLevel::Warning ? "warning: " : "",
                     static_cast<int>(text.size()), text.data(), context.empty() ? "" : " [",
                     static_cast<int>(context.size()), context.data(), context.empty() ? "" : "]");
    }
    for (auto& [id, sink] : sinks_) sink(record);
}

int Log::addSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.emplace_back(nextId_, std::move(sink));
    // Ids only go up from 1, so the id of a removed sink is not handed out again.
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

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/services/Log.h"

namespace crown::test {
namespace {

using namespace crown::engine;

TEST(Log, SinksReceiveEveryLineWithItsLevelAndContextUntilRemoved) {
    Log log(false);
    std::vector<LogRecord> got;
    int id = log.addSink([&](const LogRecord& r) { got.push_back(r); });
    log.info("AdManager Called");
    log.warning("no camera", "Player/Driver");
    log.removeSink(id);
    log.info("unheard");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].level, LogLevel::Info);
    EXPECT_EQ(got[0].text, "AdManager Called");
    EXPECT_EQ(got[1].level, LogLevel::Warning);
    EXPECT_EQ(got[1].context, "Player/Driver");
}

// A warning every frame for a minute: written once, then once with its count
// at each flush while it goes on; back in full after it went quiet.
TEST(Log, ARepeatedWarningIsWrittenOnceAndThenCountedAtEachFlush) {
    Log log(false);
    std::vector<std::string> got;
    log.addSink([&](const LogRecord& r) { got.push_back(r.text + " @" + r.context); });
    for (int i = 0; i < 600; ++i) {
        log.warning("force refused", "Runner/Hips");
        log.warning("force refused", "Runner/Head");  // another object: told apart
        log.info("AdManager Called");                 // information lines are never held back
    }
    log.flushRepeats();
    log.warning("force refused", "Runner/Hips");
    log.flushRepeats();
    log.flushRepeats();  // quiet since the last flush: nothing to count
    log.warning("force refused", "Runner/Hips");
    const std::vector<std::string> expected{
        "force refused @Runner/Hips",
        "force refused @Runner/Head",
        "force refused (repeated 599 more times) @Runner/Head",
        "force refused (repeated 599 more times) @Runner/Hips",
        "force refused (repeated 1 more time) @Runner/Hips",
        "force refused @Runner/Hips",
    };
    std::vector<std::string> warnings;
    for (auto& line : got)
        if (line.starts_with("force")) warnings.push_back(line);
    EXPECT_EQ(warnings, expected);
    EXPECT_EQ(got.size() - warnings.size(), 600u);
}

// Also run under the tsan preset, which picks tests named Threaded.
TEST(Log, ThreadedWritersLoseNoLineAndNeverInterleaveOne) {
    Log log(false);
    std::vector<std::string> got;  // the log serialises its sinks
    log.addSink([&](const LogRecord& r) { got.push_back(r.text); });
    constexpr int kThreads = 4, kLines = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i) log.info("writer " + std::to_string(t) + " line");
        });
    for (auto& w : writers) w.join();
    ASSERT_EQ(got.size(), size_t(kThreads * kLines));
    for (auto& line : got) EXPECT_EQ(line.size(), std::string("writer 0 line").size()) << line;
}

}  // namespace
}  // namespace crown::test

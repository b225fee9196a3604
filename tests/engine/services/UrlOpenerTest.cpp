/*
 * Checks which addresses get past the web address filter, first with an opener that records what
 * it was handed, then with one that starts xdg-open as a separate process. For the latter a shell
 * script stands in for the program and is steered through files: the test creates one to let it go
 * on, and the script leaves its arguments in another. A failed launch shows up later as a log
 * warning, so the test polls for it under a mutex.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/Log.h"
#include "engine/services/SystemUrlOpener.h"
#include "engine/services/UrlOpener.h"

namespace crown::test {
namespace {

using namespace crown::engine;
namespace fs = std::filesystem;

TEST(UrlOpener, HandsOnOnlyHttpAndHttpsAddressesAndSaysWhyItRefusesTheRest) {
    struct Case {
        const char* url;
        const char* handedOn;  // null: refused
        const char* problem;   // in the warning of a refusal
    };
    const char* kScheme = "only http and https addresses are opened";
    const char* kHost = "no host";
    const char* kControl = "control character";
    // A space is judged by its place: in the path it becomes %20, right after the slashes it
    // leaves no host, and in front of the scheme it spoils the scheme.
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.example.race",
         "https://play.google.com/store/apps/details?id=com.example.race", nullptr},
        {"http://example.com", "http://example.com", nullptr},
        {"HTTPS://example.com/Path", "HTTPS://example.com/Path", nullptr},  // any case
        {"https://example.com/a b", "https://example.com/a%20b", nullptr},  // a space is encoded
        {"https://", nullptr, kHost},
        {"https:///etc/passwd", nullptr, kHost},
        {"https:// example.com", nullptr, kHost},
        {"file:///etc/passwd", nullptr, kScheme},
        {"market://details?id=com.example", nullptr, kScheme},
        {"javascript:alert(1)", nullptr, kScheme},
        {"ftp://example.com", nullptr, kScheme},
        {"example.com", nullptr, kScheme},
        {"", nullptr, kScheme},
        {" https://example.com", nullptr, kScheme},
        {"-https://example.com", nullptr, kScheme},
        {"https://example.com/\n--help", nullptr, kControl},
        {"https://example.com/\t", nullptr, kControl},
        {"https://example.com/\x7f", nullptr, kControl},
    };
    for (const Case& c : cases) {
        // A log counts a repeated warning instead of writing it again, so each case gets its own
        // and can expect exactly one line.
        Log log(false);
        std::vector<std::string> warnings;
        log.addSink([&](const LogRecord& r) {
            if (r.level == LogLevel::Warning) warnings.push_back(r.text);
        });
        RecordingUrlOpener opener(log);
        EXPECT_EQ(opener.open(c.url), c.handedOn != nullptr) << c.url;
        EXPECT_EQ(opener.opened(),
                  c.handedOn ? std::vector<std::string>{c.handedOn} : std::vector<std::string>{})
            << c.url;
        // The bare check has to agree with open() on the raw address, including the one whose
        // space open() rewrites.
        EXPECT_EQ(isWebAddress(c.url), c.handedOn != nullptr) << c.url;
        if (c.handedOn) {
            EXPECT_TRUE(warnings.empty()) << c.url;
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u) << c.url;
        EXPECT_NE(warnings[0].find(c.problem), std::string::npos) << warnings[0];
        // Matters for the address holding a newline, which must not split the warning in two.
        EXPECT_EQ(warnings[0].find('\n'), std::string::npos) << warnings[0];  // one line
    }
}

// Puts a stand-in xdg-open first on PATH. Like a browser that lingers, it
// waits until released (or 20 s), then writes each argument it got on a line
// of its own and exits with the given status.
class FakeXdgOpen {
public:
    explicit FakeXdgOpen(int status) {
        // Every instance in this process uses the same directory, so one must be destroyed before
        // the next is made, or the old release and argument files would steer the new script.
        dir_ = fs::path(::testing::TempDir()) / ("xdg-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        args_ = dir_ / "args";
        release_ = dir_ / "release";
        const fs::path script = dir_ / "xdg-open";
        // The arguments go to a .part file that is then renamed, so args_ appears only when
        // complete and its existence can serve as the sign of being finished.
        std::ofstream(script) << "#!/bin/sh\ni=0\nwhile [ ! -e '" << release_.string()
                              << "' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
                              << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << args_.string() << ".part'\nmv '" << args_.string() << ".part' '"
                              << args_.string() << "'\nexit " << status << "\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        ::setenv("PATH", (dir_.string() + ":" + savedPath_).c_str(), 1);
    }
    ~FakeXdgOpen() {
        release();
        ::setenv("PATH", savedPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    void release() { std::ofstream(release_) << "go"; }
    bool finished() const { return fs::exists(args_); }
    // Once it has finished.
    std::vector<std::string> arguments() const {
        // Waits up to 1200 * 50 ms = 60 s, longer than the script's own 20 s limit. If the file
        // never comes, the result is empty and the caller's comparison fails instead of hanging.
        for (int i = 0; i < 1200 && !finished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> lines;
        std::ifstream in(args_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    fs::path dir_, args_, release_;
    std::string savedPath_;
};

// Warnings the log gets on any thread.
struct Warnings {
    explicit Warnings(Log& log) {
        // The sink keeps a pointer to this object and is not removed, so nothing may write to the
        // log after this object is gone.
        log.addSink([this](const LogRecord& r) {
            std::lock_guard lock(mutex);
            if (r.level == LogLevel::Warning) lines.push_back(r.text);
        });
    }
    // Returns a copy as soon as count warnings are in, or whatever has arrived after about 60 s,
    // so callers must check the size.
    std::vector<std::string> after(int count) {
        for (int i = 0; i < 1200; ++i) {
            {
                // Held only for the look, not the sleep, or the sink could not add the line being
                // waited for.
                std::lock_guard lock(mutex);
                if (int(lines.size()) >= count) return lines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::lock_guard lock(mutex);
        return lines;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST(UrlOpenerThreaded, TheSystemOpenerReturnsWithoutWaitingAndPassesOneArgumentWithoutAShell) {
    Log log(false);
    Warnings warnings(log);
    // Characters a shell would act on stay part of the one argument.
    const std::string url = "https://example.com/a;touch${IFS}pwned&b=$(id)|c'd\"e";
    {
        FakeXdgOpen fake(0);
        SystemUrlOpener opener(log);
        EXPECT_TRUE(opener.open(url));
        // Had open() waited, it would have come back only after the script gave up at 20 s, with
        // the argument file already written.
        EXPECT_FALSE(fake.finished());  // the opener is still running: open() did not wait
        fake.release();
        EXPECT_EQ(fake.arguments(), std::vector<std::string>{url});
    }
    {
        FakeXdgOpen fake(3);  // xdg-open found nothing to open it with
        SystemUrlOpener opener(log);
        EXPECT_TRUE(opener.open("https://example.com"));  // handed on; the failure comes later
        fake.release();
        auto lines = warnings.after(1);
        // Both blocks share this log, so a count of one also shows that the run with exit status 0
        // had added no warning.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "xdg-open could not open https://example.com");
    }
    // A shell would have expanded ${IFS} to white space and run touch, leaving this file in the
    // working directory.
    EXPECT_FALSE(fs::exists("pwned"));
}

}  // namespace
}  // namespace crown::test

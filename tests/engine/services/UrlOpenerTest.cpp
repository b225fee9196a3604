#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/Log.h"
#include "engine/services/UrlOpener.h"

namespace crown::test {
namespace {

using namespace crown::engine;
namespace fs = std::filesystem;

TEST(UrlOpener, HandsOnOnlyHttpAndHttpsAddressesAndRefusesTheRestWithAWarning) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.example.race", true},
        {"http://example.com", true},
        {"HTTPS://example.com/Path", true},  // schemes are case-insensitive
        {"https://", false},                 // no host
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"market://details?id=com.example", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"example.com", false},
        {"", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},  // a blank would split the argument
        {"https://example.com/\n--help", false},
        {"https://example.com/\x7f", false},
        {"-https://example.com", false},
    };
    for (const Case& c : cases) {
        Log log(false);
        int warnings = 0;
        log.addSink([&](const LogRecord& r) { warnings += r.level == LogLevel::Warning; });
        RecordingUrlOpener opener(log);
        EXPECT_EQ(opener.open(c.url), c.opened) << c.url;
        EXPECT_EQ(opener.opened(),
                  c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{})
            << c.url;
        EXPECT_EQ(warnings, c.opened ? 0 : 1) << c.url;
        EXPECT_EQ(isWebAddress(c.url), c.opened) << c.url;
    }
}

// Puts a stand-in xdg-open first on PATH that writes each argument it gets on
// a line of its own, and exits with the given status.
class FakeXdgOpen {
public:
    explicit FakeXdgOpen(int status) {
        dir_ = fs::path(::testing::TempDir()) / ("xdg-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        args_ = dir_ / "args";
        const fs::path script = dir_ / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << args_.string() << "'\nexit " << status << "\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        ::setenv("PATH", (dir_.string() + ":" + savedPath_).c_str(), 1);
    }
    ~FakeXdgOpen() {
        ::setenv("PATH", savedPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    std::vector<std::string> arguments() const {
        std::vector<std::string> lines;
        std::ifstream in(args_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    fs::path dir_, args_;
    std::string savedPath_;
};

TEST(UrlOpener, TheSystemOpenerPassesTheAddressAsOneArgumentWithoutAShell) {
    Log log(false);
    std::vector<std::string> warnings;
    log.addSink([&](const LogRecord& r) {
        if (r.level == LogLevel::Warning) warnings.push_back(r.text);
    });
    // Characters a shell would act on stay part of the one argument.
    const std::string url = "https://example.com/a;touch${IFS}pwned&b=$(id)|c'd\"e";
    {
        FakeXdgOpen fake(0);
        SystemUrlOpener opener(log);
        EXPECT_TRUE(opener.open(url));
        EXPECT_EQ(fake.arguments(), std::vector<std::string>{url});
    }
    {
        FakeXdgOpen fake(3);  // xdg-open found nothing to open it with
        SystemUrlOpener opener(log);
        EXPECT_FALSE(opener.open("https://example.com"));
        EXPECT_EQ(warnings.size(), 1u);
    }
    EXPECT_FALSE(fs::exists("pwned"));
}

}  // namespace
}  // namespace crown::test

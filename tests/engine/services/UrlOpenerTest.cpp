#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Log.h"
#include "engine/services/UrlOpener.h"

namespace crown::test {
namespace {

using namespace crown::engine;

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

}  // namespace
}  // namespace crown::test

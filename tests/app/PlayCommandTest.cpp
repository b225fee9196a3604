// `crownrun play` where no display exists says so and hands over to the
// headless race (here asked for a level that does not exist, so it ends fast).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(PlayCommand, WithoutADisplaySaysSoAndRunsTheHeadlessRace) {
    std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + CROWNRUN_EXE +
                          " play --level 99 --fresh 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char chunk[512];
    while (size_t n = fread(chunk, 1, sizeof chunk, out)) text.append(chunk, n);
    int status = pclose(out);
    EXPECT_NE(text.find("crownrun play: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                        "running the headless race instead."),
              std::string::npos)
        << text;
    // The race itself comes from `sim`, which refuses the missing level.
    EXPECT_NE(text.find("crownrun sim"), std::string::npos) << text;
    EXPECT_NE(status, 0);
}

}  // namespace

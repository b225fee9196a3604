#include <gtest/gtest.h>

#include "render/InputScript.h"

namespace crown::render {
namespace {

using Kind = ScriptedEvent::Kind;

TEST(InputScript, ReadsTimedMouseAndKeyEventsInTimeOrder) {
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(
        parseInputScript("# a drag, then a jump\n"
                         "1.0 down 640 600\n"
                         "  1.5 move 640 400   # halfway\n"
                         "\n"
                         "3 key Space down\n"
                         "2.0 up 640 300\n"
                         "5 quit\n"
                         "4 screenshot /tmp/a.png\n",
                         events, error))
        << error;
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, Kind::MouseDown);
    EXPECT_EQ(events[0].position, engine::Vec2(640, 600));
    EXPECT_EQ(events[1].kind, Kind::MouseMove);
    EXPECT_EQ(events[2].kind, Kind::MouseUp);
    EXPECT_DOUBLE_EQ(events[2].at, 2.0);
    EXPECT_EQ(events[3].kind, Kind::KeyDown);
    EXPECT_EQ(events[3].key, "Space");
    EXPECT_EQ(events[4].kind, Kind::Screenshot);
    EXPECT_EQ(events[4].key, "/tmp/a.png");
    EXPECT_EQ(events[5].kind, Kind::Quit);
}

TEST(InputScript, NamesTheLineOfAMistake) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (Case c : {Case{"1 down 3 4\nsoon down 1 2", "line 2: 'soon' is not a time in seconds"},
                   Case{"-1 down 1 2", "line 1: the time must be 0 or more"},
                   Case{"1 down 1", "line 1: down needs a position: X Y"},
                   Case{"1 tap 1 2",
                        "line 1: unknown action 'tap' (down, move, up, key, screenshot or quit)"},
                   Case{"1 key Space", "line 1: key needs a name and down or up"},
                   Case{"1 key Spcae down",
                        "line 1: unknown key 'Spcae' (SDL's key names: Space, C, Left, W...)"},
                   Case{"1 up 1 2 3", "line 1: unexpected '3'"},
                   Case{"1 screenshot", "line 1: screenshot needs a file"},
                   Case{"1 move nan 2", "line 1: move needs a position: X Y"}}) {
        std::vector<ScriptedEvent> events;
        std::string error;
        EXPECT_FALSE(parseInputScript(c.text, events, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace crown::render

/*
 * Checks the path of an input script from text to SDL: parseInputScript turns lines into events
 * sorted by time, or fails with a message, and InputScriptPlayer hands them out as its clock
 * advances. Mouse and key events arrive through SDL's queue, while screenshots and quit come back
 * in the result of play. The player's test depends on the order of its steps, since each call to
 * play or queued uses up what it delivers.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "render/InputScript.h"
#include "render/InputScriptPlayer.h"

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
    // Eight lines give six events, as the comment line and the blank one add none. A wrong count
    // stops the test here, before the indexing below.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, Kind::MouseDown);
    EXPECT_EQ(events[0].position, engine::Vec2(640, 600));
    EXPECT_EQ(events[1].kind, Kind::MouseMove);
    // Written after the key line at 3 but timed at 2.0, so it has to move ahead of it.
    EXPECT_EQ(events[2].kind, Kind::MouseUp);
    EXPECT_DOUBLE_EQ(events[2].at, 2.0);
    EXPECT_EQ(events[3].kind, Kind::KeyDown);
    EXPECT_EQ(events[3].key, "Space");
    EXPECT_EQ(events[4].kind, Kind::Screenshot);
    // The key field carries the file's path for a screenshot, as it carries the key's name for a
    // key event.
    EXPECT_EQ(events[4].key, "/tmp/a.png");
    EXPECT_EQ(events[5].kind, Kind::Quit);
}

TEST(InputScript, NamesTheLineOfAMistake) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Messages are compared whole, so rewording one in the parser means changing it here. The
    // first case has a good line before the bad one, which shows that lines count from 1; the last
    // shows that "nan" is refused as a coordinate.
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

// Each event goes into SDL's queue once, in the first step whose clock has
// reached it, addressed to the window; screenshots and quit come back to the loop.
TEST(InputScriptPlayer, QueuesEachEventOnceItsTimeComes) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // The queue is shared by the whole process, so events left from earlier would be counted as
    // the player's.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::vector<ScriptedEvent> script;
    std::string error;
    ASSERT_TRUE(
        parseInputScript("1.0 down 640 600\n1.0 key Space down\n2 screenshot a.png\n"
                         "2 screenshot b.png\n2 up 10 20\n3 quit\n",
                         script, error))
        << error;
    InputScriptPlayer player(std::move(script), /*fromStdin=*/false);
    // Empties the queue on each call and keeps just the three types the script can cause here, so
    // every check sees only what was queued since the last one.
    auto queued = [] {
        std::vector<SDL_Event> events;
        for (SDL_Event e; SDL_PollEvent(&e);)
            if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                e.type == SDL_KEYDOWN)
                events.push_back(e);
        return events;
    };

    InputScriptPlayer::Requests asked = player.play(0.99, 7);
    EXPECT_TRUE(queued().empty());
    // No step falls on 1.0 exactly; both events due then come in the first step past it, in the
    // order written.
    asked = player.play(1.5, 7);
    std::vector<SDL_Event> events = queued();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Uint32(SDL_MOUSEBUTTONDOWN));
    EXPECT_EQ(events[0].button.windowID, 7u);
    EXPECT_EQ(events[0].button.button, SDL_BUTTON_LEFT);
    EXPECT_EQ(events[0].button.x, 640);
    EXPECT_EQ(events[0].button.y, 600);
    EXPECT_EQ(events[1].key.keysym.sym, SDLK_SPACE);
    EXPECT_TRUE(asked.screenshots.empty());
    EXPECT_FALSE(asked.quit);

    // A clock equal to an event's time is enough, and two screenshots in one step are both kept,
    // in order.
    asked = player.play(2.0, 7);
    EXPECT_EQ(asked.screenshots, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_FALSE(asked.quit);
    events = queued();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, Uint32(SDL_MOUSEBUTTONUP));
    EXPECT_EQ(events[0].button.x, 10);

    EXPECT_TRUE(player.play(3.0, 7).quit);
    EXPECT_FALSE(player.play(4.0, 7).quit) << "played once";
    EXPECT_TRUE(queued().empty());
    // Balances the SDL_InitSubSystem above, as SDL counts the users of a subsystem.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace crown::render

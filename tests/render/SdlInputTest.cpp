// The mouse and touch-screen fingers as the game's touches, through the same
// SDL events a window delivers.
#include <gtest/gtest.h>

#include "render/SdlInput.h"

namespace crown::render {
namespace {

using engine::InputFrame;
using engine::TouchPhase;
using engine::Vec2;

// Mouse events come in these window units, with y from the top; finger events come as fractions of
// the window.
const Vec2 kWindow{800.0f, 600.0f};

// SDL_Event is a union, so the coordinates go into the member that the type selects: motion for a
// move, button for a press or release.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        // Marks the left button as held, which makes the move a drag.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Plays the part of the window loop: any number of send calls, then frame, which polls once into a
// fresh InputFrame. A poll moves the touches on, so the tests call frame even where they ignore
// the result.
struct Input {
    SdlInput backend;
    Vec2 drawable = kWindow;
    void send(const SDL_Event& e) { backend.handle(e, kWindow, drawable); }
    InputFrame frame() {
        InputFrame f;
        backend.poll(f, 0.0);
        return f;
    }
};

TEST(SdlInput, MouseDragGoesThroughEveryPhaseWithYFromTheBottom) {
    Input in;
    in.send(mouse(SDL_MOUSEBUTTONDOWN, 100, 500));
    InputFrame f = in.frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].fingerId, 0);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(f.touches[0].position, Vec2(100, 100));  // 600 - 500

    in.send(mouse(SDL_MOUSEMOTION, 150, 300));
    f = in.frame();
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(f.touches[0].position, Vec2(150, 300));

    f = in.frame();  // no event: the finger rests
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(f.touches[0].position, Vec2(150, 300));

    in.send(mouse(SDL_MOUSEBUTTONUP, 160, 290));
    f = in.frame();
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(f.touches[0].position, Vec2(160, 310));
    // An ended touch is reported in one frame and is gone in the next.
    EXPECT_TRUE(in.frame().touches.empty());
}

TEST(SdlInput, AClickWithinOneFrameStillBeginsAndEnds) {
    Input in;
    in.send(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    // This move arrives before any poll, yet the Began frame must keep the place of the press, x =
    // 10; x = 40 shows up with the end.
    in.send(mouse(SDL_MOUSEMOTION, 40, 10));
    in.send(mouse(SDL_MOUSEBUTTONUP, 40, 10));
    InputFrame f = in.frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(f.touches[0].position, Vec2(10, 590));
    // Nothing was sent since the last poll: the release was held back so that Began and Ended get
    // a frame each.
    f = in.frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(f.touches[0].position, Vec2(40, 590));
    // A second click in the same frame as the first one's end waits its turn.
    in.send(mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
    in.send(mouse(SDL_MOUSEBUTTONUP, 5, 5));
    EXPECT_EQ(in.frame().touches.at(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.frame().touches.at(0).phase, TouchPhase::Ended);
}

TEST(SdlInput, LeavingTheWindowCancelsTheDrag) {
    for (bool byLeaveEvent : {true, false}) {
        SCOPED_TRACE(byLeaveEvent ? "window leave event" : "motion outside the window");
        Input in;
        in.send(mouse(SDL_MOUSEBUTTONDOWN, 400, 300));
        // Takes the Began frame, so that the next poll is free to report the cancel.
        in.frame();
        if (byLeaveEvent) {
            SDL_Event leave{};
            leave.type = SDL_WINDOWEVENT;
            leave.window.event = SDL_WINDOWEVENT_LEAVE;
            in.send(leave);
        } else {
            // y = -5 is above the window's top edge, with the button still held.
            in.send(mouse(SDL_MOUSEMOTION, 400, -5));
        }
        InputFrame f = in.frame();
        ASSERT_EQ(f.touches.size(), 1u);
        EXPECT_EQ(f.touches[0].phase, TouchPhase::Canceled);
        // The release that follows outside belongs to no touch.
        in.send(mouse(SDL_MOUSEBUTTONUP, 400, -5));
        EXPECT_TRUE(in.frame().touches.empty());
    }
}

TEST(SdlInput, EachPointerTakesTheLowestFreeFingerIdAndKeepsItWhileDown) {
    Input in;
    in.drawable = {1600.0f, 1200.0f};  // a high-density screen: two pixels per unit
    in.send(finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
    in.send(finger(SDL_FINGERDOWN, 78, 0.75f, 0.75f));
    InputFrame f = in.frame();
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.touches[0].fingerId, 0);  // the first finger, as on a phone
    // 0.25 * 1600 = 400 across; 0.25 * 1200 = 300 from the top is 1200 - 300 = 900 from the
    // bottom.
    EXPECT_EQ(f.touches[0].position, Vec2(400, 900));
    EXPECT_EQ(f.touches[1].fingerId, 1);  // the second finger
    in.send(finger(SDL_FINGERUP, 77, 0.25f, 0.25f));
    f = in.frame();
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(f.touches[1].fingerId, 1);  // kept while it stays down
    EXPECT_EQ(f.touches[1].phase, TouchPhase::Stationary);
    in.send(mouse(SDL_MOUSEBUTTONDOWN, 400, 300));
    f = in.frame();
    ASSERT_EQ(f.touches.size(), 2u);
    // Touches are listed in the order they went down, not by id, so the mouse comes second with id
    // 0.
    EXPECT_EQ(f.touches[0].fingerId, 1);
    EXPECT_EQ(f.touches[1].fingerId, 0);  // the mouse takes the id the first finger freed
    // Window units are doubled into pixels: 400 * 2 = 800 and (600 - 300) * 2 = 600.
    EXPECT_EQ(f.touches[1].position, Vec2(800, 600));
    in.send(finger(SDL_FINGERUP, 78, 0.75f, 0.75f));
    // The first poll still carries finger 78 as ended; only the second is down to the mouse.
    f = in.frame();
    f = in.frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].fingerId, 0);
}

TEST(SdlInput, KeysMapToJumpCrouchAndTheAxes) {
    Input in;
    auto key = [&](Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        in.send(e);
    };
    key(SDL_KEYDOWN, SDLK_SPACE);
    key(SDL_KEYDOWN, SDLK_c);
    key(SDL_KEYDOWN, SDLK_LEFT);
    key(SDL_KEYDOWN, SDLK_w);
    InputFrame f = in.frame();
    EXPECT_TRUE(f.buttonsDown.contains("Jump"));
    EXPECT_TRUE(f.buttonsHeld.contains("Jump"));
    EXPECT_TRUE(f.keysHeld.contains(int(engine::Key::C)));
    // The left arrow and the W key both feed the axes at full strength, one from each key set.
    EXPECT_EQ(f.axes["Horizontal"], -1.0f);
    EXPECT_EQ(f.axes["Vertical"], 1.0f);
    key(SDL_KEYDOWN, SDLK_d);  // left and right together cancel out
    f = in.frame();
    EXPECT_FALSE(f.buttonsDown.contains("Jump"));  // went down last frame
    EXPECT_TRUE(f.buttonsHeld.contains("Jump"));
    EXPECT_EQ(f.axes["Horizontal"], 0.0f);
    key(SDL_KEYUP, SDLK_SPACE);
    key(SDL_KEYUP, SDLK_c);
    f = in.frame();
    EXPECT_FALSE(f.buttonsHeld.contains("Jump"));
    EXPECT_FALSE(f.keysHeld.contains(int(engine::Key::C)));
}

}  // namespace
}  // namespace crown::render

/*
 * Plays timelines of input events through the Input system and checks what can be read from it in
 * each frame. A timeline is parsed from JSON, or built event by event, and set as the backend of
 * Input; each world frame then advances time and updates the touches, buttons, keys and axes. The
 * last test stops at the parsing step and compares the error texts. The backend is a local object,
 * so it has to live as long as Input uses it.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// Parses a timeline that is expected to be valid. On an error it records a failure with the reason
// and returns an empty timeline, so the test goes on and does not read a value that is missing.
ScriptedInput timeline(const char* text) {
    auto input = ScriptedInput::fromJson(Json::parse(text));
    EXPECT_TRUE(input) << input.error().text();
    return input ? std::move(*input) : ScriptedInput{};
}

// "0:Began" for each touch of this frame, in order, joined by spaces.
std::string touches(const Input& input) {
    // Indexed by the number of the phase, so the order here has to match the order of the enum.
    static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string out;
    for (int i = 0; i < input.touchCount(); ++i) {
        Touch t = input.touch(i);
        if (!out.empty()) out += ' ';
        out += std::to_string(t.fingerId) + ":" + names[static_cast<int>(t.phase)];
    }
    return out;
}

TEST(ScriptedInput, ReportsEachTouchPhaseInTheFramesItBelongsTo) {
    // Frames of 0.1 s: input time 0.1, 0.2, ... Finger 1 taps within one frame.
    ScriptedInput script = timeline(R"({"events": [
        {"t": 0.1, "touch": 0, "action": "down", "position": [100, 200]},
        {"t": 0.2, "touch": 0, "action": "move", "position": [150, 200]},
        {"t": 0.3, "touch": 1, "action": "down", "position": [500, 500]},
        {"t": 0.3, "touch": 1, "action": "up"},
        {"t": 0.45, "touch": 0, "action": "move", "position": [150, 200]},
        {"t": 0.5, "touch": 0, "action": "up", "position": [160, 210]},
        {"t": 0.7, "touch": 2, "action": "down", "position": [1, 1]},
        {"t": 0.8, "touch": 2, "action": "cancel"}
    ]})");
    TestWorld world;
    Input& input = *world.runtime.system<Input>();
    // Input is given a plain pointer. The script is declared before the world and is therefore
    // destroyed after it, so the pointer stays valid throughout.
    input.setBackend(&script);
    // Finger 1 goes down and up at 0.3, but its end is held back to frame 4, so that a tap within
    // one frame shows both phases. Frame 5 covers the move at 0.45 and the release at 0.5, and
    // reports just the end. Frames 6 and 9 are empty because an ended or canceled touch is gone a
    // frame later.
    const std::vector<std::string> expected = {"0:Began",
                                               "0:Moved",
                                               "0:Stationary 1:Began",
                                               "0:Stationary 1:Ended",
                                               "0:Ended",
                                               "",
                                               "2:Began",
                                               "2:Canceled",
                                               ""};
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        world.frames(1, 0.1f);
        EXPECT_EQ(touches(input), expected[frame]) << "frame " << frame + 1;
        // Index 4 is frame 5. The release carries a position of its own, which must win over the
        // (150, 200) of the move in the same frame.
        if (frame == 4) {
            EXPECT_EQ(input.touch(0).position, Vec2(160, 210));
        }
    }
    input.setBackend(nullptr);
}

TEST(ScriptedInput, ButtonsGoDownForOneFrameAndStayHeldKeysAndAxesHoldTheirState) {
    // The list is not in order of time: the release of Jump at 0.3 stands before the press of C at
    // 0.2. Playback has to go by "t", not by place in the list.
    ScriptedInput script = timeline(R"({"events": [
        {"t": 0.1, "button": "Jump", "action": "down"},
        {"t": 0.3, "button": "Jump", "action": "up"},
        {"t": 0.2, "key": "C", "action": "down"},
        {"t": 0.2, "axis": "Horizontal", "value": -0.5},
        {"t": 0.3, "axis": "Vertical", "value": 3},
        {"t": 0.4, "key": "C", "action": "up"}
    ]})");
    TestWorld world;
    Input& input = *world.runtime.system<Input>();
    input.setBackend(&script);
    struct Frame {
        bool jumpDown, jumpHeld, c;
        float horizontal, vertical;
    };
    // One row for each frame, at 0.1 to 0.4. Jump is newly down in the first row, merely held in
    // the second and released in the third. The axes have no later events, so they keep their last
    // value to the end.
    const Frame expected[] = {{true, true, false, 0, 0},
                              {false, true, true, -0.5f, 0},
                              {false, false, true, -0.5f, 1.0f},  // axes stay within -1..1
                              {false, false, false, -0.5f, 1.0f}};
    for (const Frame& e : expected) {
        world.frames(1, 0.1f);
        EXPECT_EQ(input.buttonDown("Jump"), e.jumpDown);
        EXPECT_EQ(input.button("Jump"), e.jumpHeld);
        EXPECT_EQ(input.key(Key::C), e.c);
        EXPECT_EQ(input.axis("Horizontal"), e.horizontal);
        EXPECT_EQ(input.axis("Vertical"), e.vertical);
    }
    input.setBackend(nullptr);
}

TEST(ScriptedInput, PositionsOffTheScreenOrNotFiniteAreClamped) {
    ScriptedInput script;
    // Fields left alone keep their defaults; the two touches expected below rely on those
    // describing a press. The second event needs another finger, since a finger that is down
    // cannot go down again.
    ScriptedInput::Event down;
    down.t = 0.0;
    down.position = Vec2(5000.0f, -3.0f);
    script.add(down);
    down.finger = 1;
    down.position = Vec2(std::nanf(""), 40.0f);
    script.add(down);
    TestWorld world;
    Input& input = *world.runtime.system<Input>();
    // Positions are limited to this size, so it is set before the frame that plays the events.
    input.setScreenSize(Vec2(1080, 1920));
    input.setBackend(&script);
    world.frames(1);
    ASSERT_EQ(input.touchCount(), 2);
    // Each coordinate is treated on its own: 5000 becomes the width 1080 and -3 becomes 0. In the
    // second touch the NaN becomes 0 while the valid 40 is kept.
    EXPECT_EQ(input.touch(0).position, Vec2(1080, 0));
    EXPECT_EQ(input.touch(1).position, Vec2(0, 40));
    input.setBackend(nullptr);
}

TEST(ScriptedInput, ABadTimelineSaysWhereAndWhy) {
    struct Case {
        const char* timeline;
        const char* error;
    };
    // Places are written as paths into the document, so /events/0/t is the time of the first
    // listed event. In the case with finger 3, the event listed second has the earlier time and is
    // played first; the error therefore falls on event 0, which presses the finger again. The
    // number 1e39 is valid JSON but lies beyond the range of a float.
    const Case cases[] = {
        {R"({"evnts": []})", "expected an object with a list of \"events\", got an object"},
        {R"({"events": [{"touch": 0, "action": "down", "position": [1, 1]}]})",
         "/events/0: an event needs a time \"t\""},
        {R"({"events": [{"t": "soon", "button": "Jump", "action": "down"}]})",
         "/events/0/t: expected a number, got \"soon\""},
        {R"({"events": [{"t": 1, "touch": 0, "action": "down"}]})",
         "/events/0: a touch down or move needs a \"position\""},
        {R"({"events": [{"t": 1, "touch": 0, "action": "press", "position": [1, 1]}]})",
         "/events/0/action: expected \"down\", \"move\", \"up\" or \"cancel\", got \"press\""},
        {R"({"events": [{"t": 1, "touch": 0, "action": "up"}]})",
         "/events/0/action: finger 0 is not down"},
        {R"({"events": [{"t": 2, "touch": 3, "action": "down", "position": [1, 1]},
                        {"t": 1, "touch": 3, "action": "down", "position": [1, 1]}]})",
         "/events/0/action: finger 3 is already down"},
        {R"({"events": [{"t": 1, "key": "Q", "action": "down"}]})",
         "/events/0/key: unknown key \"Q\" (C, Space, Escape, P or F11)"},
        {R"({"events": [{"t": 1, "button": "Jmup", "action": "down"}]})",
         "/events/0/button: unknown button \"Jmup\" (Jump)"},
        {R"({"events": [{"t": 1, "axis": "Sideways", "value": 1}]})",
         "/events/0/axis: unknown axis \"Sideways\" (Horizontal or Vertical)"},
        {R"({"events": [{"t": 1, "key": "C", "action": "down", "value": 1}]})",
         "/events/0/value: unknown key \"value\" (known keys: t, key, action)"},
        {R"({"events": [{"t": 1, "touch": 0, "action": "down", "position": [1, 1], "button": "Jump"}]})",
         "/events/0/button: unknown key \"button\" (known keys: t, touch, action, position)"},
        {R"({"events": [{"t": 1e39, "click": "A"}]})",
         "/events/0/t: expected a number within +-3.4e38, got 1e+39"},
        {R"({"events": [{"t": 1, "wiggle": 1}]})",
         "/events/0: an event needs one of \"touch\", \"button\", \"key\", \"axis\", \"click\""},
    };
    for (const Case& c : cases) {
        auto input = ScriptedInput::fromJson(Json::parse(c.timeline));
        // Ends the whole test at the first timeline that is wrongly accepted, because a successful
        // result has no error to read below.
        ASSERT_FALSE(input) << c.timeline;
        EXPECT_EQ(input.error().text(), c.error) << c.timeline;
    }
}

}  // namespace
}  // namespace crown::test

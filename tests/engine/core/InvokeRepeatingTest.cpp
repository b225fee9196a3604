#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/schema/Registry.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// Schedules "tick" on its first frame and notes the game time of each call.
class Metronome : public Component {
public:
    float delay = 0.0f;
    float rate = 1.0f;
    std::string operation = "tick";
    std::vector<double> calls;
    double scheduledAt = 0.0;
    std::shared_ptr<int> total = std::make_shared<int>(0);  // outlives the component

    void tick() {
        calls.push_back(runtime().time().time() - scheduledAt);
        ++*total;
    }

protected:
    void start() override {
        scheduledAt = runtime().time().time();
        invokeRepeating(operation, delay, rate);
    }
};

void describe(Schema<Metronome>& s) {
    s.operation("tick", &Metronome::tick);
}
CROWN_COMPONENT(Metronome);

Metronome& metronome(TestWorld& world, float delay, float rate, std::string operation = "tick") {
    Runtime::Batch batch(world.runtime);
    auto& m = world.create("metronome").add<Metronome>();
    m.delay = delay;
    m.rate = rate;
    m.operation = std::move(operation);
    return m;
}

TEST(InvokeRepeating, CallsFirstAfterTheDelayThenEveryRateSecondsOfGameTime) {
    struct Case {
        float delay, rate, dt, seconds;
        std::vector<double> calls;  // game seconds after scheduling
    };
    const Case cases[] = {
        {2.0f, 2.0f, 0.1f, 6.1f, {2.0, 4.0, 6.0}},
        {0.0f, 0.5f, 0.1f, 1.6f, {0.0, 0.5, 1.0, 1.5}},  // no delay: in the same frame's slot 5
        {0.3f, 0.05f, 0.1f, 0.5f, {0.3, 0.4, 0.4}},      // two calls fall due in one frame
    };
    for (const Case& c : cases) {
        TestWorld world;
        auto& m = metronome(world, c.delay, c.rate);
        world.seconds(c.seconds, c.dt);
        ASSERT_EQ(m.calls.size(), c.calls.size()) << "delay " << c.delay << " rate " << c.rate;
        for (size_t i = 0; i < c.calls.size(); ++i)
            EXPECT_NEAR(m.calls[i], c.calls[i], 1e-4) << "call " << i << ", rate " << c.rate;
        EXPECT_EQ(world.warnings(), 0);
    }
}

TEST(InvokeRepeating, AMisconfiguredScheduleWarnsOnceAndSchedulesNothing) {
    struct Case {
        float rate;
        const char* operation;
    };
    // A rate too small to move the schedule on would call for ever in one frame.
    const Case cases[] = {{0.0f, "tick"},   {-1.0f, "tick"},    {NAN, "tick"},
                          {1e-30f, "tick"}, {0.00001f, "tick"}, {1.0f, "tock"}};
    for (const Case& c : cases) {
        TestWorld world;
        auto& m = metronome(world, 0.5f, c.rate, c.operation);
        world.seconds(5.0f);
        EXPECT_TRUE(m.calls.empty()) << c.rate << " " << c.operation;
        ASSERT_EQ(world.warnings(), 1) << c.rate << " " << c.operation;
        EXPECT_NE(world.lines.back().text.find(c.operation), std::string::npos);
        EXPECT_EQ(world.lines.back().context, "metronome");
    }
}

TEST(InvokeRepeating, HoldsUnderTimeScaleZeroAndEndsWithTheComponent) {
    TestWorld world;
    auto& m = metronome(world, 1.0f, 1.0f);
    world.seconds(1.5f, 0.1f);
    ASSERT_EQ(m.calls.size(), 1u);
    world.runtime.time().setTimeScale(0.0f);
    world.seconds(5.0f, 0.1f);
    EXPECT_EQ(m.calls.size(), 1u);
    world.runtime.time().setTimeScale(1.0f);
    world.seconds(0.7f, 0.1f);
    EXPECT_EQ(m.calls.size(), 2u);

    // Destroyed: the schedule goes with it.
    std::shared_ptr<int> total = m.total;
    world.runtime.destroy(m.object());
    world.seconds(5.0f, 0.1f);
    EXPECT_EQ(*total, 2);
    EXPECT_EQ(world.warnings(), 0);
}

// A rate just above the refused ones falls due 166 times a frame: a frame
// runs a bounded number of them, drops the rest once with a warning, and the
// schedule goes on from the next due call.
TEST(InvokeRepeating, ATinyRateRunsABoundedNumberOfCallsAFrameAndWarnsOnce) {
    TestWorld world;
    auto& m = metronome(world, 0.0f, 0.0001f);
    world.frames(1);  // schedules: a call at once, then one every 0.0001 s
    ASSERT_EQ(m.calls.size(), 1u);
    world.frames(30);
    EXPECT_EQ(m.calls.size(), 1u + 30u * Runtime::kMaxCallsPerFrame);
    ASSERT_EQ(world.warnings(), 1);
    EXPECT_NE(world.lines.back().text.find("overdue calls are dropped"), std::string::npos);
    // The calls of a frame are its next due ones, not a backlog of old ones.
    EXPECT_GT(m.calls.back(), 30.0 / 60.0 - 0.0001 * Runtime::kMaxCallsPerFrame);
}

TEST(InvokeRepeating, AnInactiveObjectIsStillCalledOnSchedule) {
    TestWorld world;
    auto& m = metronome(world, 1.0f, 1.0f);
    world.seconds(0.5f, 0.1f);
    m.object().setActive(false);
    world.seconds(1.0f, 0.1f);  // the call at 1.0 falls here
    m.object().setActive(true);
    world.seconds(1.0f, 0.1f);
    ASSERT_EQ(m.calls.size(), 2u);
    EXPECT_NEAR(m.calls[0], 1.0, 1e-4);
    EXPECT_NEAR(m.calls[1], 2.0, 1e-4);
}

}  // namespace
}  // namespace crown::test

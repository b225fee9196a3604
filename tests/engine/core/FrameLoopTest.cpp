#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Prefab.h"
#include "support/LifecycleProbe.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// Stands in for input, physics and animation: logs each slot it is called in
// and, in the animation slot, hands root motion to the watched object.
class SlotLogger : public FrameSystem {
public:
    SlotLogger(Runtime& runtime, Journal& journal) : runtime_(runtime), journal_(journal) {}
    SceneObject* animated = nullptr;

    void readInput(float) override { journal_.push_back("input"); }
    void stepPhysics(float dt) override {
        journal_.push_back("physics");
        EXPECT_FLOAT_EQ(dt, Time::kFixedStep);
    }
    void deliverPhysicsEvents() override { journal_.push_back("triggers"); }
    void animate(float) override {
        journal_.push_back("animate");
        if (animated) runtime_.sendAnimatorMove(*animated);
    }

private:
    Runtime& runtime_;
    Journal& journal_;
};

// What the frame loop's journals show: every entry point but onDestroy, and
// the frames in which a routine begun in start resumes.
constexpr unsigned kHeard = calls::kAwake | calls::kStart | calls::kFixed | calls::kUpdate |
                            calls::kLate | calls::kMove | calls::kRoutine;

// A template that makes one object with a probe.
class ProbePrefab : public Prefab {
public:
    ProbePrefab(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    SceneObject* build(Runtime& runtime, Transform* parent) const override {
        SceneObject& o = runtime.createObject(name_, parent);
        addProbe(o, journal_, kHeard);
        return &o;
    }
    std::string name() const override { return name_; }

private:
    Journal& journal_;
    std::string name_;
};

struct FrameLoopWorld : TestWorld {
    Journal journal;
    SlotLogger& slots = runtime.addSystem<SlotLogger>(runtime, journal);

    LifecycleProbe& probe(const std::string& name) {
        Runtime::Batch batch(runtime);  // awake once the journal is wired
        return addProbe(create(name), journal, kHeard);
    }
    // Runs one frame and returns what it logged.
    Journal frame(float dt) {
        journal.clear();
        runtime.frame(dt);
        return journal;
    }
};

TEST(FrameLoop, RunsTheSlotsInOrderWithZeroOneAndThreePhysicsSteps) {
    FrameLoopWorld world;
    LifecycleProbe& r = world.probe("");
    world.slots.animated = &r.object();

    // 0.01 s: no whole step yet, so start comes at the top of update.
    EXPECT_EQ(world.frame(0.01f), (Journal{"input", "start", "update", "animate", "move", "late"}));
    // 0.01 + 0.02: one step. The routine started in the last frame resumes now.
    EXPECT_EQ(world.frame(0.02f), (Journal{"input", "fixed", "physics", "triggers", "update",
                                           "routine", "animate", "move", "late"}));
    // 0.01 + 0.05: three steps, each fixedUpdate, then physics, then its triggers.
    EXPECT_EQ(world.frame(0.05f), (Journal{"input", "fixed", "physics", "triggers", "fixed",
                                           "physics", "triggers", "fixed", "physics", "triggers",
                                           "update", "routine", "animate", "move", "late"}));
}

TEST(FrameLoop, StartRunsBeforeTheFirstFixedUpdateAndAwakeAtCreation) {
    FrameLoopWorld world;
    world.probe("a");
    world.probe("b");
    EXPECT_EQ(world.journal, (Journal{"a.awake", "b.awake"}));
    EXPECT_EQ(world.frame(0.02f),
              (Journal{"input", "a.start", "b.start", "a.fixed", "b.fixed", "physics", "triggers",
                       "a.update", "b.update", "animate", "a.late", "b.late"}));
}

TEST(FrameLoop, AnObjectCopiedMidFrameWakesAtOnceAndStartsAtTheNextStartPoint) {
    FrameLoopWorld world;
    ProbePrefab copy(world.journal, "copy");
    LifecycleProbe& spawner = world.probe("s");
    world.frame(0.01f);

    // Copied during the first of three steps: start at the top of the second.
    spawner.onFixed = [&](LifecycleProbe& r) {
        r.runtime().instantiate(copy, Vec3(0.0f), identityRotation());
        r.note("spawned");
    };
    EXPECT_EQ(
        world.frame(0.05f),
        (Journal{"input",      "s.fixed", "copy.awake", "s.spawned", "physics",     "triggers",
                 "copy.start", "s.fixed", "copy.fixed", "physics",   "triggers",    "s.fixed",
                 "copy.fixed", "physics", "triggers",   "s.update",  "copy.update", "s.routine",
                 "animate",    "s.late",  "copy.late"}));

    // Copied during update: no update or lateUpdate this frame, start next frame.
    ProbePrefab late(world.journal, "late");
    spawner.onUpdate = [&](LifecycleProbe& r) {
        r.runtime().instantiate(late, Vec3(0.0f), identityRotation());
    };
    Journal j = world.frame(0.01f);
    EXPECT_EQ(std::count(j.begin(), j.end(), "late.awake"), 1);
    for (const char* absent : {"late.start", "late.update", "late.late"})
        EXPECT_EQ(std::count(j.begin(), j.end(), absent), 0) << absent;
    j = world.frame(0.01f);
    EXPECT_EQ(std::count(j.begin(), j.end(), "late.start"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "late.update"), 1);
}

TEST(FrameLoop, TimeScaleZeroPausesStepsRoutinesAndAnimationButNotUpdate) {
    FrameLoopWorld world;
    world.probe("");
    world.frame(0.02f);
    ASSERT_TRUE(world.runtime.time().setTimeScale(0.0f));
    const double before = world.runtime.time().time();
    EXPECT_EQ(world.frame(0.1f), (Journal{"input", "update", "late"}));
    EXPECT_EQ(world.runtime.time().time(), before);
    EXPECT_FLOAT_EQ(world.runtime.time().deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(world.runtime.time().unscaledDeltaTime(), 0.1f);
    // Bad scales are refused and leave the pause in place.
    EXPECT_FALSE(world.runtime.time().setTimeScale(-1.0f));
    EXPECT_FALSE(world.runtime.time().setTimeScale(NAN));
    EXPECT_EQ(world.runtime.time().timeScale(), 0.0f);
}

// Reads the clock from inside the entry points.
class ClockReader : public Component {
public:
    std::vector<float> fixedDeltas, updateDeltas;

protected:
    void fixedUpdate() override { fixedDeltas.push_back(runtime().time().deltaTime()); }
    void update() override { updateDeltas.push_back(runtime().time().deltaTime()); }
};

TEST(FrameLoop, DeltaTimeIsTheStepInFixedUpdateAndTheScaledFrameElsewhere) {
    TestWorld world;
    auto& clock = world.create("clock").add<ClockReader>();
    world.runtime.time().setTimeScale(0.5f);
    world.runtime.frame(0.1f);  // 0.05 s of game time: two steps
    EXPECT_EQ(clock.fixedDeltas, (std::vector<float>{0.02f, 0.02f}));
    EXPECT_EQ(clock.updateDeltas, (std::vector<float>{0.05f}));
    EXPECT_DOUBLE_EQ(world.runtime.time().fixedTime(), 2 * double(Time::kFixedStep));
    EXPECT_NEAR(world.runtime.time().time(), 0.05, 1e-6);
    EXPECT_NEAR(world.runtime.time().unscaledTime(), 0.1, 1e-6);
}

TEST(FrameLoop, BadFrameTimesBecomeZeroWithOneWarningAndSpikesAreCapped) {
    struct Case {
        float dt;
        int steps;
        double gameTime;
    };
    const Case cases[] = {
        {NAN, 0, 0.0},
        {-1.0f, 0, 0.0},
        {INFINITY, 0, 0.0},
        {5.0f, 16, 1.0 / 3.0},  // capped at 1/3 s: 16 whole steps
    };
    for (const Case& c : cases) {
        TestWorld world;
        auto& clock = world.create("clock").add<ClockReader>();
        world.runtime.frame(c.dt);
        EXPECT_EQ(clock.fixedDeltas.size(), size_t(c.steps)) << c.dt;
        EXPECT_NEAR(world.runtime.time().time(), c.gameTime, 1e-6) << c.dt;
        EXPECT_EQ(world.warnings(), std::isfinite(c.dt) && c.dt >= 0 ? 0 : 1) << c.dt;
        world.runtime.frame(c.dt);
        EXPECT_LE(world.warnings(), 1) << "warned again for " << c.dt;
    }
}

TEST(FrameLoop, DisabledComponentsAndInactiveObjectsAreSkippedAndStartWhenTheyCome) {
    FrameLoopWorld world;
    LifecycleProbe& r = world.probe("r");
    r.setEnabled(false);
    world.frame(0.02f);
    EXPECT_EQ(world.frame(0.02f), (Journal{"input", "physics", "triggers", "animate"}));

    r.setEnabled(true);
    r.object().setActive(false);
    world.frame(0.02f);
    EXPECT_EQ(world.frame(0.02f), (Journal{"input", "physics", "triggers", "animate"}));

    r.object().setActive(true);
    EXPECT_EQ(world.frame(0.02f), (Journal{"input", "r.start", "r.fixed", "physics", "triggers",
                                           "r.update", "animate", "r.late"}));
}

}  // namespace
}  // namespace crown::test

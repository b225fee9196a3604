/*
 * Checks how navMeshScript steers a computer runner along a chain of checkpoints. The script picks
 * a target point near the current checkpoint and each frame writes a direction into the driver's
 * inputed; nextTarget moves to the following checkpoint or, past the last, finishes the run. Most
 * tests call nextTarget directly and read the steering without any motion. TriggerCourse adds a
 * body and trigger boxes so that real contacts advance the chain. Random offsets come from the
 * world's seeded generator, so the order of draws is part of what is checked.
 */
#include "game/race/navMeshScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/character/ThirdPersonUserControl.h"
#include "game/race/checkPointScript.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using game::checkPointScript;
using game::navMeshScript;
using game::ThirdPersonUserControl;

// A computer runner at the origin with a chain of checkpoints along +z.
struct Course {
    // The accuracy belongs to the runner and spreads the first target; checkpointAccuracy belongs
    // to the checkpoints and spreads the later ones. The default of zero puts the first target
    // exactly on its checkpoint.
    explicit Course(std::uint64_t seed, std::vector<Vec3> points, Vec2 accuracy = Vec2(0.0f),
                    Vec2 checkpointAccuracy = Vec2(0.5f, 0.0f))
        : world(seed) {
        for (size_t i = 0; i < points.size(); ++i) {
            auto& cp = world.create("checkpoint" + std::to_string(i), points[i]);
            cp.add<checkPointScript>().accuracy = checkpointAccuracy;
            checkpoints.push_back(cp.ref(&cp.transform()));
        }
        // The runner comes last, because addRunner gives it the list of checkpoints as it stands
        // at that moment.
        nav = &addRunner(accuracy);
        runner = &nav->object();
        driver = runner->get<ThirdPersonUserControl>();
    }
    // Another runner heading for the same checkpoints.
    navMeshScript& addRunner(Vec2 accuracy) {
        // Every runner gets the same name, which the tests of broken setups look for in the
        // warning.
        auto& o = world.create("AI runner");
        // The driver alone: these tests read the steering it is given, not the motion.
        o.attach(std::make_unique<ThirdPersonUserControl>());
        auto& n = o.add<navMeshScript>();
        n.accuracy = accuracy;
        n.targets = checkpoints;
        return n;
    }
    // The steering's own warnings (the lone driver may warn about the camera).
    std::vector<std::string> navWarnings() const {
        std::vector<std::string> texts;
        for (auto& line : world.lines)
            if (line.level == LogLevel::Warning &&
                line.text.find("navMeshScript") != std::string::npos)
                texts.push_back(line.text);
        return texts;
    }

    TestWorld world;
    std::vector<Ref<Transform>> checkpoints;
    SceneObject* runner = nullptr;
    ThirdPersonUserControl* driver = nullptr;
    navMeshScript* nav = nullptr;
};

TEST(AiSteering, DrawsTheTargetsInOrderSoThatASeedReproducesThem) {
    const std::vector<Vec3> points{{0, 0, 10}, {3, 0, 20}, {-2, 1, 30}};
    // The y parts, 5 and 4, are there to show that they have no effect: the targets expected below
    // are shifted along x alone.
    Course c(42, points, Vec2(2.0f, 5.0f), Vec2(0.75f, 4.0f));
    c.world.frames(1);
    // The same draws from a generator with the same seed: float [-1, 1], then
    // int [0, 1) for the first target; int [-2, 2), then int [0, 1) for each later one.
    Random expected(42);
    const float u = expected.range(-1.0f, 1.0f);
    // Ranges of ints leave out their upper end, so this can only be 0. The call still has to be
    // made, because the test repeats the script's draws one for one and the later numbers could
    // differ without it.
    EXPECT_EQ(expected.range(0, 1), 0);
    EXPECT_EQ(c.nav->target(), points[0] + Vec3(2.0f * u, 0, 0));
    for (int i = 1; i < 3; ++i) {
        c.nav->nextTarget();
        const int a = expected.range(-2, 2);
        EXPECT_EQ(expected.range(0, 1), 0);
        EXPECT_EQ(c.nav->currentIndex(), i);
        // The offset is a whole number of spreads: a = -2 with 0.75 shifts the target by -1.5.
        EXPECT_EQ(c.nav->target(), points[i] + Vec3(0.75f * float(a), 0, 0));
    }
}

TEST(AiSteering, FirstTargetSpreadsWithinAccuracyAlongXOnly) {
    struct Case {
        Vec2 accuracy;
        float expectedMaxOffset;
    };
    for (Case k : {Case{{0.0f, 0.0f}, 0.0f}, Case{{2.0f, 5.0f}, 2.0f}}) {
        Course c(5, {{4, 1, 10}}, k.accuracy);
        std::vector<navMeshScript*> runners{c.nav};
        // With the course's own runner this makes 201, which all draw their first target from the
        // one generator in a single frame.
        for (int i = 0; i < 200; ++i) runners.push_back(&c.addRunner(k.accuracy));
        c.world.frames(1);
        float lowest = 0.0f, highest = 0.0f;
        for (navMeshScript* n : runners) {
            const Vec3 t = n->target();
            // The checkpoint is at (4, 1, 10), so its height and depth must come through
            // unchanged.
            ASSERT_EQ(t.y, 1.0f);
            ASSERT_EQ(t.z, 10.0f);
            ASSERT_LE(std::abs(t.x - 4.0f), k.expectedMaxOffset);
            lowest = std::min(lowest, t.x - 4.0f);
            highest = std::max(highest, t.x - 4.0f);
        }
        // The spread is used on both sides, not just one.
        EXPECT_NEAR(lowest, -k.expectedMaxOffset, 0.1f * k.expectedMaxOffset + 1e-6f);
        // The widest offset found must come within a tenth of the limit, at least 1.8 for a spread
        // of 2. The tiny extra term keeps the tolerance above zero when the spread is 0.
        EXPECT_NEAR(highest, k.expectedMaxOffset, 0.1f * k.expectedMaxOffset + 1e-6f);
    }
}

TEST(AiSteering, LaterTargetsShiftByWholeSpreadsFromMinusTwoToPlusOne) {
    std::vector<Vec3> points;
    for (int i = 0; i < 60; ++i) points.push_back({0, 0, 10.0f * float(i)});
    Course c(5, points);
    c.world.frames(1);
    std::set<float> offsets;
    // Target 0 is left out because it follows the first-target rule. The other 59 draws are enough
    // for this seed to produce all four offsets.
    for (int i = 1; i < 60; ++i) {
        c.nav->nextTarget();
        const Vec3 t = c.nav->target();
        ASSERT_EQ(t.z, 10.0f * float(i));
        offsets.insert(t.x);
    }
    // The default spread of 0.5 times -2, -1, 0 and 1 gives these values, which floats hold
    // exactly, so a set can compare them.
    EXPECT_EQ(offsets, (std::set<float>{-1.0f, -0.5f, 0.0f, 0.5f}));
}

TEST(AiSteering, SteersAUnitVectorTowardTheTargetAndTurnsBackAfterOvershooting) {
    Course c(1, {{3, 0, 4}, {3, 0, 40}});
    c.world.frames(1);
    // From the origin to (3, 0, 4) is a distance of 5, which gives (0.6, 0.8). World z becomes the
    // y of the steering.
    EXPECT_NEAR(c.driver->inputed.x, 0.6f, 1e-6f);
    EXPECT_NEAR(c.driver->inputed.y, 0.8f, 1e-6f);

    // From here the offset to the target at z = 4 is (0, -5) on the ground, so the runner has to
    // turn round. Passing the point does not advance the chain by itself.
    c.runner->transform().setPosition(Vec3(3, 7, 9));  // past the point, height ignored
    c.world.frames(1);
    EXPECT_NEAR(c.driver->inputed.x, 0.0f, 1e-6f);
    EXPECT_NEAR(c.driver->inputed.y, -1.0f, 1e-6f);
}

TEST(AiSteering, WritesZeroSteeringOnOrRightAboveItsTargetPoint) {
    // The second position is 0.000005 off, near enough to count as there; scaled to unit length it
    // would give full steering instead. The third lies straight below the target, and height does
    // not count.
    for (Vec3 runnerAt : {Vec3(3, 0, 4), Vec3(3.000005f, 0, 4), Vec3(3, -5, 4)}) {
        Course c(1, {{3, 0, 4}});
        // Starts from a nonzero value, so the test passes only if zero is really written and not
        // just left alone.
        c.driver->inputed = Vec2(1, 0);
        c.runner->transform().setPosition(runnerAt);
        c.world.frames(1);
        EXPECT_EQ(c.driver->inputed, Vec2(0.0f));
    }
}

TEST(AiSteering, FinishingIsFinalAndStopsTheRunner) {
    for (int length : {1, 3}) {
        std::vector<Vec3> points;
        for (int i = 0; i < length; ++i) points.push_back({0, 0, 10.0f * float(i + 1)});
        Course c(7, points);
        c.world.frames(1);
        // Goes up to the last checkpoint without finishing. For a chain of one this loop does not
        // run, and the first call below already finishes.
        for (int i = 1; i < length; ++i) c.nav->nextTarget();
        const Vec3 last = c.nav->target();
        EXPECT_FALSE(c.nav->isFinished());

        c.nav->nextTarget();
        EXPECT_TRUE(c.nav->isFinished());
        // A call after the finish must change nothing: neither the index nor the target moves, and
        // steering stays at zero.
        c.nav->nextTarget();
        c.world.frames(2);
        EXPECT_TRUE(c.nav->isFinished());
        EXPECT_EQ(c.nav->currentIndex(), length - 1);
        EXPECT_EQ(c.nav->target(), last);
        EXPECT_EQ(c.driver->inputed, Vec2(0.0f));
    }
}

// Checkpoint triggers; the runner's body carries the collider that meets them.
struct TriggerCourse : Course {
    TriggerCourse() : Course(3, {{0, 0, 10}, {0, 0, 20}, {0, 0, 30}}) {
        runner->add<SphereCollider>().setRadius(0.3f);
        body = &runner->add<RigidBody>();
        // Without gravity the body keeps its height and stays level with the boxes while it runs
        // along z.
        body->setUseGravity(false);
        for (size_t i = 0; i < nav->targets.size(); ++i) {
            SceneObject& cp = nav->targets[i]->object();
            cp.setTag("checkPoint");
            auto& box = cp.add<BoxCollider>();
            // Each box is 1 deep, so the first one reaches from z = 9.5 to 10.5.
            box.setSize(Vec3(4, 4, 1));
            box.setTrigger(true);
        }
    }
    RigidBody* body = nullptr;
};

TEST(AiSteering, RunningThroughTheChainAdvancesAtEachCheckpointAndFinishesAtTheLast) {
    TriggerCourse c;
    // One frame before moving lets the script start and choose its first target.
    c.world.frames(1, 0.02f);
    c.body->setVelocity(Vec3(0, 0, 10));
    // At 10 units per second the body gets to about z = 15, past the first box and short of the
    // second at 19.5.
    c.world.seconds(1.5f, 0.02f);  // through the first checkpoint only
    EXPECT_EQ(c.nav->currentIndex(), 1);
    // Another second takes it to about z = 25, beyond the second box and still clear of the third
    // at 29.5.
    c.world.seconds(1.0f, 0.02f);  // and the second
    EXPECT_EQ(c.nav->currentIndex(), 2);

    // Leaving and re-entering the third one twice: the first entry finishes.
    c.body->setVelocity(Vec3(0.0f));
    for (int pass = 0; pass < 2; ++pass) {
        c.body->setPosition(Vec3(0, 0, 25));
        // A few frames at each spot give the physics time to report leaving and entering before
        // the body is moved again.
        c.world.frames(3, 0.02f);
        c.body->setPosition(Vec3(0, 0, 30));
        c.world.frames(3, 0.02f);
    }
    EXPECT_TRUE(c.nav->isFinished());
    EXPECT_EQ(c.nav->currentIndex(), 2);
}

TEST(AiSteering, ReenteringACheckpointAdvancesAgainAndOtherTagsDoNothing) {
    TriggerCourse c;
    c.world.frames(1, 0.02f);
    auto& zone = c.world.create("zone");
    auto& collider = zone.add<BoxCollider>();
    const Vec3 before = c.nav->target();
    // The last two tags differ from "checkPoint" only in their capitals, so the comparison has to
    // be exact.
    for (const char* tag : {"Player", "runner", "speedObstacle", "jumpObstacle", "Untagged",
                            "checkpoint", "CheckPoint"}) {
        zone.setTag(tag);
        // The event goes straight to the runner, which leaves the physics and the zone's position
        // out of the test.
        c.world.runtime.sendTriggerEnter(*c.runner, collider);
    }
    EXPECT_EQ(c.nav->currentIndex(), 0);
    EXPECT_EQ(c.nav->target(), before);

    // The handler does not ask which checkpoint it was: the same one twice counts twice.
    zone.setTag("checkPoint");
    c.world.runtime.sendTriggerEnter(*c.runner, collider);
    c.world.runtime.sendTriggerExit(*c.runner, collider);
    c.world.runtime.sendTriggerEnter(*c.runner, collider);
    // Two entries move the index from 0 to 2, and the exit between them adds nothing.
    EXPECT_EQ(c.nav->currentIndex(), 2);
}

struct BrokenCase {
    const char* name;
    void (*breakIt)(Course&);
    const char* problem;
};

class BrokenCourse : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCourse, WarnsOnceNamingTheRunnerAndStaysIdle) {
    Course c(1, {{0, 0, 10}, {0, 0, 20}});
    // The damage is done before the first frame, so the script meets it when it starts.
    GetParam().breakIt(c);
    c.world.frames(3);
    // With two checkpoints, two calls would finish a working runner. An idle one has to ignore
    // them.
    c.nav->nextTarget();
    c.nav->nextTarget();
    c.world.frames(3);

    EXPECT_TRUE(c.nav->idle());
    EXPECT_FALSE(c.nav->isFinished());
    // The case without a driver has cleared this pointer, as there is no steering to look at.
    if (c.driver) {
        EXPECT_EQ(c.driver->inputed, Vec2(0.25f, 0.0f));  // left as it was
    }
    const auto warnings = c.navWarnings();
    // One warning must cover all six frames and both calls to nextTarget.
    ASSERT_EQ(warnings.size(), 1u);
    const std::string& text = warnings.front();
    EXPECT_NE(text.find("\"AI runner\""), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().problem), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(AiSteering, BrokenCourse,
                         testing::Values(BrokenCase{"EmptyTargets",
                                                    [](Course& c) {
                                                        c.nav->targets.clear();
                                                        // A quarter is neither zero nor of unit length, so
                                                        // any steering the script wrote would show up as a
                                                        // change.
                                                        c.driver->inputed = Vec2(0.25f, 0.0f);
                                                    },
                                                    "no checkpoints"},
                                         BrokenCase{"LaterTargetWithoutCheckpoint",
                                                    [](Course& c) {
                                                        // The faulty entry is the third, behind two good
                                                        // ones. The runner must stay idle from the start, so
                                                        // the whole chain has to be checked before any
                                                        // steering begins.
                                                        auto& bare =
                                                            c.world.create("bare", Vec3(0, 0, 30));
                                                        c.nav->targets.push_back(
                                                            bare.ref(&bare.transform()));
                                                        c.driver->inputed = Vec2(0.25f, 0.0f);
                                                    },
                                                    "has no checkPointScript"},
                                         BrokenCase{"NoDriver",
                                                    [](Course& c) {
                                                        auto& other = c.world.create("AI runner");
                                                        auto& nav = other.add<navMeshScript>();
                                                        // The list is taken over before the old runner is
                                                        // destroyed below, since c.nav belongs to that
                                                        // runner. Afterwards nav and driver are redirected
                                                        // so that the test does not touch the destroyed
                                                        // objects.
                                                        nav.targets = c.nav->targets;
                                                        c.world.runtime.destroyImmediate(*c.runner);
                                                        c.nav = &nav;
                                                        c.driver = nullptr;
                                                    },
                                                    "has no ThirdPersonUserControl"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crown::test

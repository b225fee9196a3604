/*
 * Checks when coroutines run by a component start, resume and end, measured in game time.
 * RoutineWorld gives each test one object with a Waiter and runs a first frame, so the clock
 * stands at 0.1 when the test begins. A routine runs to its first wait inside startRoutine; after
 * that the tests step frames of 0.1 s and compare the points reached, and in one case their times,
 * with the waits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace crown::test {
namespace {

// Runs routines that note, with the game time, each point they reach.
class Waiter : public Component {
public:
    std::vector<std::pair<std::string, double>> reached;

    void note(const std::string& what) { reached.emplace_back(what, runtime().time().time()); }
    // The text is taken by value because it is read after the wait: a coroutine copies such
    // parameters into its own frame, whereas a reference to a caller's temporary would dangle by
    // then.
    Routine waitThenNote(float seconds, std::string what) {
        co_await waitSeconds(seconds);
        note(what);
    }
    Routine twoWaits() {
        note("begin");
        co_await waitSeconds(0.5f);
        note("middle");
        co_await waitSeconds(0.5f);
        note("end");
    }
    Routine deactivateSelfThenNote() {
        co_await waitSeconds(0.2f);
        object().setActive(false);
        note("after deactivating");  // still runs: the routine ends at its next wait
        // Even a wait of zero suspends, which gives the runtime the point at which it ends the
        // routine.
        co_await waitSeconds(0.0f);
        note("never");
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (auto& [what, at] : reached) n.push_back(what);
        return n;
    }
};

constexpr float kDt = 0.1f;

struct RoutineWorld : TestWorld {
    SceneObject& holder = create("holder");
    Waiter& waiter = holder.add<Waiter>();
    RoutineWorld() { runtime.frame(kDt); }  // time 0.1
};

TEST(Routine, RunsToTheFirstWaitAtOnceAndResumesWhenTheGameTimeHasPassed) {
    RoutineWorld world;
    world.waiter.startRoutine(world.waiter.twoWaits());
    EXPECT_EQ(world.waiter.names(), (std::vector<std::string>{"begin"}));
    world.seconds(2.0f, kDt);
    ASSERT_EQ(world.waiter.names(), (std::vector<std::string>{"begin", "middle", "end"}));
    // The second wait counts from the resume: 0.1 + 0.5 = 0.6, then 0.6 + 0.5 = 1.1.
    EXPECT_NEAR(world.waiter.reached[1].second, 0.6, 1e-5);
    EXPECT_NEAR(world.waiter.reached[2].second, 1.1, 1e-5);
}

TEST(Routine, SeveralOnOneComponentRunSideBySide) {
    RoutineWorld world;
    Waiter& w = world.waiter;
    w.startRoutine(w.waitThenNote(0.3f, "slow"));
    w.startRoutine(w.waitThenNote(0.1f, "fast"));
    w.startRoutine(w.twoWaits());
    w.startRoutine(w.waitThenNote(0.2f, "medium"));
    world.seconds(1.5f, kDt);
    // All four start at 0.1, so fast is due at 0.2, medium at 0.3, slow at 0.4, middle at 0.6 and
    // end at 1.1; begin is noted within startRoutine.
    EXPECT_EQ(w.names(),
              (std::vector<std::string>{"begin", "fast", "medium", "slow", "middle", "end"}));
}

TEST(Routine, AZeroWaitResumesInTheNextFrameNotTheSameOne) {
    RoutineWorld world;
    world.waiter.startRoutine(world.waiter.waitThenNote(0.0f, "resumed"));
    EXPECT_TRUE(world.waiter.reached.empty());
    world.runtime.frame(kDt);
    EXPECT_EQ(world.waiter.names(), (std::vector<std::string>{"resumed"}));
}

TEST(Routine, EndsWithoutRunningFurtherWhenItsObjectIsDeactivatedOrDestroyed) {
    struct Ending {
        const char* name;
        std::function<void(RoutineWorld&)> end;
        bool objectRemains;  // then it comes back afterwards, which must not revive the routine
    };
    const Ending endings[] = {
        {"deactivate", [](RoutineWorld& w) { w.holder.setActive(false); }, true},
        {"deactivate a parent",
         [](RoutineWorld& w) {
             SceneObject& parent = w.create("parent");
             w.holder.transform().setParent(&parent.transform());
             parent.setActive(false);
         },
         true},
        {"move under an inactive parent",
         [](RoutineWorld& w) {
             SceneObject& parent = w.create("parent");
             parent.setActive(false);
             w.holder.transform().setParent(&parent.transform());
         },
         true},
        {"deactivate and reactivate at once",
         [](RoutineWorld& w) {
             // A routine judged only at its next resume would find the object active again and run
             // on, so it has to end at the moment of deactivation.
             w.holder.setActive(false);
             w.holder.setActive(true);
         },
         true},
        {"destroy", [](RoutineWorld& w) { w.runtime.destroy(w.holder); }, false},
        {"destroy immediately", [](RoutineWorld& w) { w.runtime.destroyImmediate(w.holder); },
         false},
    };
    for (const Ending& e : endings) {
        RoutineWorld world;
        int resumed = 0;
        // The lambda needs a name that lives through the frames below: its capture stays in the
        // lambda object, not in the coroutine's frame, so a temporary would leave the resumed body
        // with a dangling capture.
        auto routine = [&resumed]() -> Routine {
            co_await waitSeconds(0.5f);
            ++resumed;
        };
        world.waiter.startRoutine(routine());
        // The clock goes from 0.1 to 0.3 while the wait ends at 0.6, so the routine is suspended
        // when the ending strikes.
        world.seconds(0.2f, kDt);
        e.end(world);
        world.seconds(1.0f, kDt);
        if (e.objectRemains) {
            // Detaching comes first for the parent cases, where setActive alone would leave the
            // object inactive under its parent. A destroyed holder is not touched.
            world.holder.transform().setParent(nullptr);
            world.holder.setActive(true);
            world.seconds(1.0f, kDt);
        }
        EXPECT_EQ(resumed, 0) << e.name;
    }
}

TEST(Routine, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    RoutineWorld world;
    world.waiter.startRoutine(world.waiter.deactivateSelfThenNote());
    world.seconds(1.0f, kDt);
    world.holder.setActive(true);
    world.seconds(1.0f, kDt);
    EXPECT_EQ(world.waiter.names(), (std::vector<std::string>{"after deactivating"}));
}

TEST(Routine, HoldsWhileTheTimeScaleIsZeroAndWaitsOnlyTheGameTimeThatRemains) {
    RoutineWorld world;
    world.waiter.startRoutine(world.waiter.waitThenNote(1.0f, "done"));  // due at 1.1
    world.seconds(0.5f, kDt);                                            // 0.6
    world.runtime.time().setTimeScale(0.0f);
    world.seconds(5.0f, kDt);
    EXPECT_TRUE(world.waiter.reached.empty());
    world.runtime.time().setTimeScale(1.0f);
    world.seconds(0.4f, kDt);  // 1.0
    EXPECT_TRUE(world.waiter.reached.empty());
    world.seconds(0.1f, kDt);  // 1.1
    EXPECT_EQ(world.waiter.names(), (std::vector<std::string>{"done"}));
}

TEST(Routine, StartingOneOnAnInactiveObjectIsRefusedWithAWarning) {
    RoutineWorld world;
    world.holder.setActive(false);
    int ran = 0;
    auto routine = [&ran]() -> Routine {
        // The count sits before any wait, so zero shows that the body was never entered: calling
        // the lambda must only create the routine, not run it.
        ++ran;
        co_return;
    };
    world.waiter.startRoutine(routine());
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(world.warnings(), 1);
}

}  // namespace
}  // namespace crown::test

/*
 * Checks how objects and components behave in a TestWorld: the order in which required components
 * wake, lookups through parents, activity inherited through the hierarchy, and the accepted
 * layers. Engine, Wheels and Car record their waking in one shared list, which a test has to clear
 * before it compares the order. Lifecycle keeps its counts in the instance, so its test needs no
 * such reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support/TestWorld.h"

namespace crown::test {
namespace {

std::vector<std::string> awakeOrder;

struct Engine : Component {
    void awake() override { awakeOrder.push_back("Engine"); }
};
struct Wheels : Component {
    using Requires = std::tuple<Engine>;
    void awake() override {
        // What a component requires is there by the time it wakes.
        EXPECT_NE(get<Engine>(), nullptr);
        awakeOrder.push_back("Wheels");
    }
};
// Lists Wheels ahead of Engine, yet Engine has to wake first because Wheels requires it too. The
// second mention of Engine must then add nothing.
struct Car : Component {
    using Requires = std::tuple<Wheels, Engine>;
    void awake() override {
        EXPECT_NE(get<Wheels>(), nullptr);
        awakeOrder.push_back("Car");
    }
};

TEST(SceneObject, AddingAComponentAddsWhatItRequiresFirstAndOnlyWhenMissing) {
    TestWorld world;
    awakeOrder.clear();
    SceneObject& bare = world.create("bare");
    bare.add<Car>();
    EXPECT_EQ(awakeOrder, (std::vector<std::string>{"Engine", "Wheels", "Car"}));
    EXPECT_EQ(bare.components().size(), 3u);

    SceneObject& equipped = world.create("equipped");
    Engine& own = equipped.add<Engine>();
    equipped.add<Car>();
    // Engine was there already, so adding Car brings just Wheels and Car itself: 1 + 2 = 3. The
    // address check below shows that the first Engine was kept, not replaced.
    EXPECT_EQ(equipped.components().size(), 3u);
    EXPECT_EQ(equipped.get<Engine>(), &own);
}

TEST(SceneObject, GetInParentLooksAtTheObjectThenItsAncestorsNearestFirst) {
    TestWorld world;
    SceneObject& grand = world.create("grand");
    Engine& far = grand.add<Engine>();
    SceneObject& parent = world.create("parent", Vec3(0.0f), &grand.transform());
    SceneObject& child = world.create("child", Vec3(0.0f), &parent.transform());
    Wheels& probe = child.add<Wheels>();  // brings its own Engine
    // The child's own Engine ends the search at once; the one on grand is reached only from
    // parent, which has none.
    EXPECT_EQ(probe.getInParent<Engine>(), child.get<Engine>());
    EXPECT_EQ(parent.getInParent<Engine>(), &far);
    EXPECT_EQ(parent.getInParent<Car>(), nullptr);
    EXPECT_EQ(world.runtime.find("grand/parent/child"), &child);
    EXPECT_EQ(child.path(), "grand/parent/child");
}

// Counts awake and start, to see what activation through the hierarchy does.
struct Lifecycle : Component {
    int awakes = 0, starts = 0, updates = 0;
    void awake() override { ++awakes; }
    void start() override { ++starts; }
    void update() override { ++updates; }
};

TEST(SceneObject, ActivityFollowsTheParentsIncludingWhenMovedBetweenThem) {
    TestWorld world;
    SceneObject& off = world.create("off");
    off.setActive(false);
    SceneObject& on = world.create("on");
    SceneObject& child = world.create("child", Vec3(0.0f), &off.transform());
    auto& life = child.add<Lifecycle>();
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    world.frames(2);
    // The counters only go up, so a sum of zero means that none of the three was called.
    EXPECT_EQ(life.awakes + life.starts + life.updates, 0);

    // Moving out from under the inactive parent wakes and starts it.
    child.transform().setParent(&on.transform());
    EXPECT_TRUE(child.activeInHierarchy());
    // Waking is expected inside setParent itself, before any frame runs, while start waits for the
    // next frame and comes with the first update.
    EXPECT_EQ(life.awakes, 1);
    world.frames(1);
    EXPECT_EQ(life.starts, 1);
    EXPECT_EQ(life.updates, 1);

    on.setActive(false);
    world.frames(1);
    EXPECT_EQ(life.updates, 1);
    on.setActive(true);
    world.frames(1);
    EXPECT_EQ(life.updates, 2);
    // Switching an object off and on again resumes its updates but must not wake or start it a
    // second time.
    EXPECT_EQ(life.awakes, 1);
    EXPECT_EQ(life.starts, 1);
}

TEST(SceneObject, LayersOutsideZeroToThirtyOneAreRefusedWithAWarning) {
    TestWorld world;
    SceneObject& o = world.create("o");
    o.setLayer(31);
    for (int bad : {-1, 32, 1000}) o.setLayer(bad);
    // The last accepted value stays, and each of the three refused ones adds one warning.
    EXPECT_EQ(o.layer(), 31);
    EXPECT_EQ(world.warnings(), 3);
}

}  // namespace
}  // namespace crown::test

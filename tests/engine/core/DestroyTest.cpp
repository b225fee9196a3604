/*
 * Checks how objects leave the scene: when a destroy takes effect, what goes with the object, and
 * which components hear of it. The tests build objects with probes that append entries such as
 * "b.late" to one shared journal, destroy something, and compare the journal or its counts with
 * what is expected. Handles taken beforehand must turn false once their target is gone. Where
 * setup events would blur the result, the journal is cleared before the step under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "support/LifecycleProbe.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// Fixed updates are left out, so a journal compared as a whole does not depend on how many physics
// steps a frame runs.
constexpr unsigned kHeard =
    calls::kAwake | calls::kStart | calls::kUpdate | calls::kLate | calls::kDestroy;

// The journal is a base so that it outlives the runtime, whose objects
// still note their destruction when the world closes.
struct JournalHolder {
    Journal journal;
};

// The order of the bases matters: they are built left to right and torn down in reverse, so with
// TestWorld first the journal would be gone while probes still write to it.
struct DestroyWorld : JournalHolder, TestWorld {
    LifecycleProbe& probe(const std::string& name, SceneObject* parent = nullptr,
                          bool active = true) {
        // The batch holds back awake until this function returns; without it the object would wake
        // before its probe is there to log it.
        Runtime::Batch batch(runtime);
        SceneObject& o =
            runtime.createObject(name, parent ? &parent->transform() : nullptr, active);
        return addProbe(o, journal, kHeard);
    }
    int count(const std::string& entry) const {
        return int(std::count(journal.begin(), journal.end(), entry));
    }
};

TEST(Destroy, WaitsForTheEndOfTheFrame) {
    DestroyWorld world;
    LifecycleProbe& a = world.probe("a");
    SceneObject& b = world.probe("b").object();
    world.frames(1);
    // a destroys b during update: b still runs this frame's late update, then goes.
    struct Killer : Component {
        SceneObject* victim = nullptr;
        void update() override { runtime().destroy(*victim); }
    };
    a.object().add<Killer>().victim = &b;
    auto handle = b.ref();
    // The first frame already logged one b.late, so the count of 1 below needs an empty journal.
    world.journal.clear();
    world.frames(1);
    EXPECT_EQ(world.count("b.late"), 1);
    EXPECT_EQ(world.count("b.destroy"), 1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(world.runtime.find("b"), nullptr);

    // What an onDestroy hands to destroy() goes in the same frame.
    SceneObject& c = world.probe("c").object();
    // This runs while the end-of-frame destruction is under way, so the request for c arrives
    // after that pass has begun and must still be served in it: only one frame follows.
    world.probe("d").onDestroyed = [&c](LifecycleProbe& p) { p.runtime().destroy(c); };
    auto cHandle = c.ref();
    world.runtime.destroy(*world.runtime.find("d"));
    world.frames(1);
    EXPECT_FALSE(cHandle);
}

TEST(Destroy, ImmediatelyTakesTheObjectItsChildrenAndTheirComponentsWithinTheCall) {
    DestroyWorld world;
    LifecycleProbe& root = world.probe("root");
    LifecycleProbe& child = world.probe("child", &root.object());
    LifecycleProbe& grandchild = world.probe("grandchild", &child.object());
    LifecycleProbe& sibling = world.probe("sibling");
    world.frames(1);

    auto rootRef = root.object().ref();
    auto childTransform = child.object().ref(&child.transform());
    auto grandchildProbe = grandchild.object().ref(&grandchild);
    world.journal.clear();

    world.runtime.destroyImmediate(root.object());

    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childTransform);
    EXPECT_FALSE(grandchildProbe);
    EXPECT_EQ(rootRef.get(), nullptr);
    // Children go first, each component hears it once.
    EXPECT_EQ(world.journal, (Journal{"grandchild.destroy", "child.destroy", "root.destroy"}));
    EXPECT_EQ(world.runtime.find("root"), nullptr);
    EXPECT_EQ(world.runtime.objects(), (std::vector<SceneObject*>{&sibling.object()}));

    world.journal.clear();
    world.frames(2);
    EXPECT_EQ(world.journal,
              (Journal{"sibling.update", "sibling.late", "sibling.update", "sibling.late"}));
    // Still gone once the memory is really freed.
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(grandchildProbe);
}

TEST(Destroy, ComponentsThatHaveNotStartedNeverStartAndUnwokenOnesHearNothing) {
    DestroyWorld world;
    LifecycleProbe& awake = world.probe("awake");                    // awake, start pending
    LifecycleProbe& asleep = world.probe("asleep", nullptr, false);  // never activated
    // No frame has run yet, so the pending start must be dropped here; the awake entry expected
    // below dates from creation.
    world.runtime.destroyImmediate(awake.object());
    world.runtime.destroyImmediate(asleep.object());
    world.frames(3);
    EXPECT_EQ(world.journal, (Journal{"awake.awake", "awake.destroy"}));
}

TEST(Destroy, AnOnDestroyThatDestroysItsParentOrItselfAgainDestroysEachObjectOnce) {
    DestroyWorld world;
    LifecycleProbe& parent = world.probe("parent");
    LifecycleProbe& child = world.probe("child", &parent.object());
    // The first call reaches child again through its parent while child is already being
    // destroyed; the second names it directly. Neither may log another child.destroy. Since p is
    // used after the first call, child's memory has to last until the hook returns.
    child.onDestroyed = [&](LifecycleProbe& p) {
        p.runtime().destroyImmediate(parent.object());
        p.runtime().destroyImmediate(p.object());
    };
    world.runtime.destroyImmediate(child.object());
    EXPECT_EQ(world.journal,
              (Journal{"parent.awake", "child.awake", "child.destroy", "parent.destroy"}));
    world.frames(1);
    EXPECT_TRUE(world.runtime.objects().empty());
}

// A copy that destroys itself in awake when another copy already exists (the
// one-instance pattern): the rest of the copy never wakes or starts.
class SingletonPrefab : public Prefab {
public:
    explicit SingletonPrefab(Journal& journal) : journal_(journal) {}
    SceneObject* build(Runtime& runtime, Transform* parent) const override {
        SceneObject& o = runtime.createObject("single", parent);
        // The hook is assigned after addProbe returns, and part is created later still, so this
        // relies on instantiate waking nothing until build is done.
        addProbe(o, journal_, kHeard).onAwake = [](LifecycleProbe& p) {
            for (SceneObject* other : p.runtime().objects())
                if (other != &p.object() && other->name() == "single") {
                    p.runtime().destroyImmediate(p.object());
                    // Leaving at once matters: the scene's objects have just changed, and the line
                    // after the loop would mark a destroyed object as kept.
                    return;
                }
            p.runtime().keepAcrossLoads(p.object());
        };
        SceneObject& child = runtime.createObject("part", &o.transform());
        addProbe(child, journal_, kHeard);
        return &o;
    }
    std::string name() const override { return "single"; }

private:
    Journal& journal_;
};

TEST(Destroy, AnObjectDestroyedInItsOwnAwakeTakesItsUnwokenChildrenWithIt) {
    DestroyWorld world;
    SingletonPrefab prefab(world.journal);
    SceneObject* first = world.runtime.instantiate(prefab, Vec3(0.0f), identityRotation());
    ASSERT_NE(first, nullptr);
    world.journal.clear();
    EXPECT_EQ(world.runtime.instantiate(prefab, Vec3(0.0f), identityRotation()), nullptr);
    world.frames(2);
    // The second copy accounts for the first two entries, with no part.awake. The rest is the
    // first copy: it had woken but not started, so its start falls in the first of the two frames.
    EXPECT_EQ(world.journal,
              (Journal{"single.awake", "single.destroy", "single.start", "part.start",
                       "single.update", "part.update", "single.late", "part.late", "single.update",
                       "part.update", "single.late", "part.late"}));
    EXPECT_EQ(world.runtime.objects().size(), 2u);
}

}  // namespace
}  // namespace crown::test

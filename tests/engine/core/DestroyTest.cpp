#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using Journal = std::vector<std::string>;

// Notes its lifecycle into a journal that outlives it.
class Probe : public Component {
public:
    Journal* journal = nullptr;
    std::function<void(Probe&)> onAwake, onDestroyed;

protected:
    void awake() override {
        note("awake");
        if (onAwake) onAwake(*this);
    }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDestroy() override {
        note("destroy");
        if (onDestroyed) onDestroyed(*this);
    }

private:
    void note(const char* what) {
        if (journal) journal->push_back(object().name() + "." + what);
    }
};

// The journal is a base so that it outlives the runtime, whose objects
// still note their destruction when the world closes.
struct JournalHolder {
    Journal journal;
};

struct DestroyWorld : JournalHolder, TestWorld {
    Probe& probe(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
        Runtime::Batch batch(runtime);
        SceneObject& o =
            runtime.createObject(name, parent ? &parent->transform() : nullptr, active);
        auto& p = o.add<Probe>();
        p.journal = &journal;
        return p;
    }
    int count(const std::string& entry) const {
        return int(std::count(journal.begin(), journal.end(), entry));
    }
};

TEST(Destroy, WaitsForTheEndOfTheFrame) {
    DestroyWorld world;
    Probe& a = world.probe("a");
    SceneObject& b = world.probe("b").object();
    world.frames(1);
    // a destroys b during update: b still runs this frame's late update, then goes.
    struct Killer : Component {
        SceneObject* victim = nullptr;
        void update() override { runtime().destroy(*victim); }
    };
    a.object().add<Killer>().victim = &b;
    auto handle = b.ref();
    world.journal.clear();
    world.frames(1);
    EXPECT_EQ(world.count("b.late"), 1);
    EXPECT_EQ(world.count("b.destroy"), 1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(world.runtime.find("b"), nullptr);

    // What an onDestroy hands to destroy() goes in the same frame.
    SceneObject& c = world.probe("c").object();
    world.probe("d").onDestroyed = [&c](Probe& p) { p.runtime().destroy(c); };
    auto cHandle = c.ref();
    world.runtime.destroy(*world.runtime.find("d"));
    world.frames(1);
    EXPECT_FALSE(cHandle);
}

TEST(Destroy, ImmediatelyTakesTheObjectItsChildrenAndTheirComponentsWithinTheCall) {
    DestroyWorld world;
    Probe& root = world.probe("root");
    Probe& child = world.probe("child", &root.object());
    Probe& grandchild = world.probe("grandchild", &child.object());
    Probe& sibling = world.probe("sibling");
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
    Probe& awake = world.probe("awake");                    // awake, start pending
    Probe& asleep = world.probe("asleep", nullptr, false);  // never activated
    world.runtime.destroyImmediate(awake.object());
    world.runtime.destroyImmediate(asleep.object());
    world.frames(3);
    EXPECT_EQ(world.journal, (Journal{"awake.awake", "awake.destroy"}));
}

TEST(Destroy, AnOnDestroyThatDestroysItsParentOrItselfAgainDestroysEachObjectOnce) {
    DestroyWorld world;
    Probe& parent = world.probe("parent");
    Probe& child = world.probe("child", &parent.object());
    child.onDestroyed = [&](Probe& p) {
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
        auto& first = o.add<Probe>();
        first.journal = &journal_;
        first.onAwake = [](Probe& p) {
            for (SceneObject* other : p.runtime().objects())
                if (other != &p.object() && other->name() == "single") {
                    p.runtime().destroyImmediate(p.object());
                    return;
                }
            p.runtime().keepAcrossLoads(p.object());
        };
        SceneObject& child = runtime.createObject("part", &o.transform());
        child.add<Probe>().journal = &journal_;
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
    EXPECT_EQ(world.journal,
              (Journal{"single.awake", "single.destroy", "single.start", "part.start",
                       "single.update", "part.update", "single.late", "part.late", "single.update",
                       "part.update", "single.late", "part.late"}));
    EXPECT_EQ(world.runtime.objects().size(), 2u);
}

}  // namespace
}  // namespace crown::test

/*
 * Checks that a requested scene load waits for the start of the next frame and then swaps the
 * scene before input is read. A SceneWorld begins with scene 0 loaded and started and an empty
 * journal. The fake source, the probes and InputMark all append to that journal, so its order
 * shows where in the frame the switch falls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneSource.h"
#include "support/LifecycleProbe.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// Destroy stays out of the mask: the journal is a member of SceneWorld and is gone before the
// runtime in its base destroys the remaining objects. This also keeps the old scene's end out of
// the compared journal.
constexpr unsigned kHeard = calls::kAwake | calls::kStart | calls::kUpdate;

// Three scenes; scene i holds one root "scene<i>" with a child, each with a probe.
class FakeScenes : public SceneSource {
public:
    explicit FakeScenes(Journal& journal) : journal_(journal) {}
    std::function<void(LifecycleProbe&)> onAwake;  // given to the next scene's root

    int sceneCount() const override { return 3; }
    std::string sceneName(int buildIndex) const override {
        return "Level" + std::to_string(buildIndex);
    }
    bool load(Runtime& runtime, int buildIndex) override {
        journal_.push_back("load " + std::to_string(buildIndex));
        SceneObject& root = runtime.createObject("scene" + std::to_string(buildIndex));
        SceneObject& child = runtime.createObject("child", &root.transform());
        // The exchange empties onAwake, so a hook serves one load; one that asks for another scene
        // would otherwise be handed to that scene as well.
        addProbe(root, journal_, kHeard).onAwake = std::exchange(onAwake, nullptr);
        addProbe(child, journal_, kHeard);
        return true;
    }

private:
    Journal& journal_;
};

// Marks the slot in which the scene switch happens relative to input.
class InputMark : public FrameSystem {
public:
    explicit InputMark(Journal& journal) : journal_(journal) {}
    void readInput(float) override { journal_.push_back("input"); }

private:
    Journal& journal_;
};

struct SceneWorld : TestWorld {
    Journal journal;
    FakeScenes scenes{journal};
    SceneWorld() {
        // The source must be set before loadScene, which refuses the request without one, and a
        // frame must run because the load completes only there.
        runtime.setSceneSource(&scenes);
        runtime.addSystem<InputMark>(journal);
        runtime.loadScene(0);
        runtime.frame(0.01f);
        journal.clear();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (SceneObject* o : runtime.objects()) n.push_back(o->path());
        return n;
    }
};

TEST(SceneLoad, CompletesAtTheStartOfTheNextFrameReplacingEverythingButKeptObjects) {
    SceneWorld world;
    SceneObject& kept = world.create("kept");
    SceneObject& keptChild = world.create("keptChild", Vec3(0.0f), &kept.transform());
    world.runtime.keepAcrossLoads(keptChild);  // keeps the whole root
    auto oldRoot = world.runtime.find("scene0")->ref();

    world.runtime.loadScene(2);
    EXPECT_TRUE(world.runtime.loadPending());
    EXPECT_EQ(world.runtime.activeBuildIndex(), 0);
    EXPECT_TRUE(oldRoot);

    world.runtime.frame(0.01f);
    EXPECT_FALSE(oldRoot);
    EXPECT_FALSE(world.runtime.loadPending());
    EXPECT_EQ(world.runtime.activeBuildIndex(), 2);
    EXPECT_EQ(world.runtime.activeSceneName(), "Level2");
    // Kept objects come first because they were created before the new scene. They carry no probe,
    // so they add nothing to the journal.
    EXPECT_EQ(world.names(),
              (std::vector<std::string>{"kept", "kept/keptChild", "scene2", "scene2/child"}));
    // The new scene is created and awake before this frame reads input, and
    // starts in the same frame.
    EXPECT_EQ(world.journal,
              (Journal{"load 2", "scene2.awake", "child.awake", "input", "scene2.start",
                       "child.start", "scene2.update", "child.update"}));
}

TEST(SceneLoad, ALoadAskedForWhileASceneWakesCompletesOnTheFollowingFrame) {
    SceneWorld world;
    world.scenes.onAwake = [](LifecycleProbe& w) { w.runtime().loadScene(1); };  // a start router
    world.runtime.loadScene(0);
    // Scene 0 loads and wakes in this frame, and its hook asks for scene 1. Index 0 with a load
    // still pending shows that the second load is not chained into the same frame.
    world.runtime.frame(0.01f);
    EXPECT_EQ(world.runtime.activeBuildIndex(), 0);
    EXPECT_TRUE(world.runtime.loadPending());
    world.runtime.frame(0.01f);
    EXPECT_EQ(world.runtime.activeBuildIndex(), 1);
    EXPECT_EQ(world.names(), (std::vector<std::string>{"scene1", "scene1/child"}));
}

TEST(SceneLoad, AnIndexOutsideTheBuildIsRefusedWithAWarningAndNothingChanges) {
    // The valid indices are 0 to 2, so 3 is the first past the end. A fresh world for each index
    // keeps the expected warning count at 1.
    for (int index : {-1, 3, 1000}) {
        SceneWorld world;
        world.runtime.loadScene(index);
        EXPECT_FALSE(world.runtime.loadPending()) << index;
        world.runtime.frame(0.01f);
        EXPECT_EQ(world.runtime.activeBuildIndex(), 0) << index;
        EXPECT_EQ(world.warnings(), 1) << index;
    }
    TestWorld bare;  // no scene source at all
    bare.runtime.loadScene(0);
    EXPECT_FALSE(bare.runtime.loadPending());
    EXPECT_EQ(bare.warnings(), 1);
}

}  // namespace
}  // namespace crown::test

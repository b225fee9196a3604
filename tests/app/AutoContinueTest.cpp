/*
 * Steps a small scene in tenths of a second and counts button presses, to check that AutoContinue
 * waits out its delay and presses once per showing. The panel is hidden and shown again to start
 * the second showing.
 */
#include "app/AutoContinue.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "support/CodeScenes.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// A panel with one button whose presses the observer counts.
struct PanelScene : Runtime::Observer {
    explicit PanelScene(TestWorld& world) : world(world) {
        scenes.build = [this](Runtime& runtime, int) {
            panel = &runtime.createObject("Panel");
            // A child of the panel, so switching the panel off hides the button too.
            runtime.createObject("Button", &panel->transform()).add<Button>();
        };
        world.runtime.setSceneSource(&scenes);
        world.runtime.addObserver(this);
    }
    ~PanelScene() override { world.runtime.removeObserver(this); }
    void buttonPressed(SceneObject&) override { ++presses; }

    TestWorld& world;
    CodeScenes scenes;
    SceneObject* panel = nullptr;
    int presses = 0;
};

TEST(AutoContinue, PressesAButtonOnceForEachTimeItShows) {
    TestWorld world;
    PanelScene scene(world);
    app::AutoContinue panels(world.runtime, 0.5);
    world.runtime.loadScene(1);
    auto run = [&](float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.4 s gives 4 frames even if the product falls
        // just short.
        for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) {
            world.frames(1, 0.1f);
            panels.afterFrame(true);
        }
    };
    run(0.4f);
    EXPECT_EQ(scene.presses, 0);
    run(3.0f);  // the button stays up: pressed once, at 0.5 s
    EXPECT_EQ(scene.presses, 1);
    scene.panel->setActive(false);
    run(1.0f);
    scene.panel->setActive(true);  // a new showing
    // Still short of the 0.5 s delay, so the wait must have started afresh.
    run(0.4f);
    EXPECT_EQ(scene.presses, 1);
    run(2.0f);
    EXPECT_EQ(scene.presses, 2);
}

}  // namespace
}  // namespace crown::test

#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

struct Mover {
    const char* name;
    bool kinematicBody;  // else a static collider that is moved
    float frameTime;
};

class LongFrame : public ::testing::TestWithParam<Mover> {};

// A wall moved 4 m between two frames sweeps through the steps of the next
// frame and pushes the runner standing in its way, however long that frame.
TEST_P(LongFrame, AMovedWallPushesWhatStandsInItsWay) {
    const Mover m = GetParam();
    PhysicsScene scene;
    scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
    SceneObject& wall = scene.box("wall", Vec3(-2.0f, 1.0f, 0.0f), Vec3(0.5f, 2.0f, 3.0f));
    if (m.kinematicBody) wall.add<RigidBody>().setKinematic(true);
    RigidBody& runner = scene.capsule("runner", Vec3(0.0f, 0.0f, 0.0f));
    scene.steps(10);
    wall.transform().setPosition(Vec3(2.0f, 1.0f, 0.0f));
    scene.frames(1, m.frameTime);
    // The far face of the wall is at x = 2.25, the runner's radius 0.3.
    EXPECT_GT(runner.position().x, 2.4f);
    EXPECT_NEAR(runner.position().z, 0.0f, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Frames, LongFrame,
                         ::testing::Values(Mover{"kinematicInAFifthOfASecond", true, 0.2f},
                                           Mover{"kinematicInAThirdOfASecond", true, 1.0f / 3.0f},
                                           Mover{"staticInAThirdOfASecond", false, 1.0f / 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crown::test

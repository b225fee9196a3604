#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

namespace crown::test {
namespace {

constexpr float kTurnDegreesPerSecond = 90.0f;

// Turns its object about the vertical at a steady rate, in update, as an animation clip does.
class Turner : public Component {
protected:
    void update() override {
        const double degrees = kTurnDegreesPerSecond * runtime().time().time();
        transform().setRotation(eulerDegrees(Vec3(0.0f, static_cast<float>(degrees), 0.0f)));
    }
};

struct FramePattern {
    const char* name;
    std::vector<float> frames;  // repeated until the bar has turned once
};

class TurningBar : public ::testing::TestWithParam<FramePattern> {};

// A bar 6 m long turning about its middle sweeps runners standing in a ring
// around it. However the frames fall (a third of a second, then short ones),
// a runner it strikes gets no more speed than the bar's own motion has, and
// moves on freely afterwards.
TEST_P(TurningBar, GivesARunnerNoMoreSpeedThanItsMotionHas) {
    PhysicsScene scene;
    scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(30.0f, 1.0f, 30.0f));
    SceneObject& bar = scene.box("bar", Vec3(0.0f, 0.6f, 0.0f), Vec3(6.0f, 0.4f, 0.4f));
    RigidBody& barBody = bar.add<RigidBody>();
    barBody.setKinematic(true);
    barBody.setUseGravity(false);
    bar.add<Turner>();
    std::vector<RigidBody*> runners;
    for (int k = 0; k < 8; ++k) {
        const float angle = (22.5f + 45.0f * static_cast<float>(k)) * kDegToRad;
        runners.push_back(&scene.capsule("runner" + std::to_string(k),
                                         2.2f * Vec3(std::cos(angle), 0.0f, std::sin(angle)),
                                         0.35f));
    }
    // The bar's farthest point, a corner of its end, and how fast it moves.
    const float barSpeed = kTurnDegreesPerSecond * kDegToRad * std::sqrt(3.0f * 3.0f + 0.2f * 0.2f);

    std::vector<float> fastest(runners.size(), 0.0f);
    float elapsed = 0.0f;
    const float turn = 360.0f / kTurnDegreesPerSecond;
    while (elapsed < turn) {
        for (float dt : GetParam().frames) {
            scene.frames(1, dt);
            elapsed += dt;
            for (size_t i = 0; i < runners.size(); ++i) {
                const Vec3 v = runners[i]->velocity();
                fastest[i] = std::max(fastest[i], std::hypot(v.x, v.z));
            }
        }
    }
    // A bar that turns a twelfth of a turn in one step may pass through a
    // runner; it strikes most of them.
    EXPECT_GE(std::count_if(fastest.begin(), fastest.end(), [](float v) { return v > 1.0f; }), 4);
    for (size_t i = 0; i < runners.size(); ++i) {
        SCOPED_TRACE("runner " + std::to_string(i));
        EXPECT_LT(fastest[i], 1.1f * barSpeed);
        // Struck within the last turn, it has left the bar's reach and is not thrown off the
        // ground.
        const Vec3 at = runners[i]->position();
        EXPECT_LT(std::hypot(at.x, at.z), 14.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, TurningBar,
    ::testing::Values(FramePattern{"sixtiethsOfASecond", {1.0f / 60.0f}},
                      FramePattern{"aThirdOfASecondThenSixtieths",
                                   {1.0f / 3.0f, 1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f}},
                      FramePattern{"aThirdOfASecondThenAFiftieth", {1.0f / 3.0f, 0.02f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crown::test

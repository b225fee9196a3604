#include <gtest/gtest.h>

#include <algorithm>

#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

// Keeps its body running along +z at a set speed, as root motion does, and
// records how high the feet rise.
class SeamRunner : public Component {
public:
    float speed = 6.0f;
    float highest = 0.0f;
    float fastestUp = 0.0f;

protected:
    void fixedUpdate() override {
        auto& body = *get<RigidBody>();
        highest = std::max(highest, body.position().y);
        fastestUp = std::max(fastestUp, body.velocity().y);
        body.setVelocity(Vec3(0.0f, body.velocity().y, speed));
    }
};

// Ground boxes 8 m wide and 5 m long end to end, then a 3.2 m wide bridge of
// 4 m boxes, then the wide boxes again: seams across the track and where it narrows.
void seamedCourse(PhysicsScene& scene) {
    float z = 0.0f;
    auto piece = [&](float width, float length) {
        scene.box("ground", Vec3(0.0f, -0.5f, z + length / 2.0f), Vec3(width, 1.0f, length));
        z += length;
    };
    for (int i = 0; i < 8; ++i) piece(8.0f, 5.0f);
    for (int i = 0; i < 5; ++i) piece(3.2f, 4.0f);
    for (int i = 0; i < 30; ++i) piece(8.0f, 5.0f);
}

class Seams : public ::testing::TestWithParam<float> {};

// A runner crosses every seam without leaving the ground; one beside the
// bridge still runs off the real edge where the track narrows.
TEST_P(Seams, ARunnerCrossesThemWithoutABump) {
    PhysicsScene scene;
    seamedCourse(scene);
    RigidBody& runner = scene.capsule("runner", Vec3(0.0f, 0.0f, 1.0f), 0.35f);
    RigidBody& beside = scene.capsule("beside", Vec3(3.0f, 0.0f, 1.0f), 0.35f);
    scene.steps(25);
    auto& run = runner.object().add<SeamRunner>();
    run.speed = GetParam();
    beside.object().add<SeamRunner>().speed = GetParam();
    while (runner.position().z < 200.0f && scene.runtime.time().frameCount() < 5000) scene.steps(1);
    EXPECT_GT(runner.position().z, 200.0f);
    EXPECT_LT(run.highest, 0.01f);
    EXPECT_LT(run.fastestUp, 0.05f);
    EXPECT_LT(beside.position().y, -5.0f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, Seams, ::testing::Values(6.0f, 10.8f, 20.0f),
                         [](const auto& info) {
                             return "at" + std::to_string(int(info.param * 10)) + "dmps";
                         });

}  // namespace
}  // namespace crown::test

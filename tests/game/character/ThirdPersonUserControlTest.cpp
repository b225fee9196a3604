/*
 * Checks how ThirdPersonUserControl turns input into calls on its motor: the wait before it starts
 * driving, the life of a jump request, and steering relative to the main camera. The tests build a
 * CharacterRig, usually add a camera, set the start delay through the registry, and step physics
 * one frame at a time. Results are read from the driver's last move and pending jump, and from the
 * motor, animator and body. Step counts matter, because a key press is noted in a frame's update
 * and reaches the motor in a later physics step.
 */
#include <gtest/gtest.h>

#include "game/character/CharacterRig.h"
#include "game/character/ThirdPersonUserControl.h"

namespace crown::test {
namespace {

using game::ThirdPersonCharacter;
using game::ThirdPersonUserControl;

// Compared with the whole logged text, so it has to match the driver's message character for
// character.
constexpr const char* kNoCameraWarning =
    "Warning: no main camera found. Third person character needs a Camera tagged "
    "\"MainCamera\", for camera-relative controls.";

// The angles are pitch, yaw and roll in degrees. The "MainCamera" tag is set because the driver
// looks for a camera carrying it. The object is returned so that a test can destroy it.
SceneObject& addCamera(CharacterRig& rig, Vec3 eulerDegreesAngles) {
    SceneObject& cam = rig.world.create("camera", Vec3(0, 5, -8));
    cam.setTag("MainCamera");
    cam.add<Camera>();
    cam.transform().setRotation(eulerDegrees(eulerDegreesAngles));
    return cam;
}

// Compares by distance, so one tolerance covers all three components, and prints the actual vector
// on failure.
void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-5f)
        << "got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// ---- start delay

TEST(Driver, LeavesTheMotorUntouchedUntilTheStartDelayHasPassed) {
    // The input is held through the whole wait, so a zero move can only come from the delay.
    CharacterRig rig;
    addCamera(rig, Vec3(0));
    auto& driver = rig.addCharacter<ThirdPersonUserControl>("player");
    auto& motor = *driver.object().get<ThirdPersonCharacter>();
    auto& animator = *driver.object().get<Animator>();
    driver.inputed = Vec2(0, 1);
    // The step counts below are worked out for 3 s, so a changed default stops the test here.
    ASSERT_FLOAT_EQ(driver.startDelay, 3.0f);

    rig.steps(150);  // 3 s of physics time, summed in 32-bit floats
    // The motor checks for ground when it is moved, so a character standing on the box still reads
    // as not grounded before the first move.
    EXPECT_FALSE(motor.isGrounded()) << "no ground check yet";
    EXPECT_EQ(animator.getFloat("Forward"), 0.0f);
    EXPECT_EQ(driver.lastMove(), Vec3(0));

    rig.steps(1);  // the sum now reaches 3
    EXPECT_TRUE(motor.isGrounded());
    EXPECT_GT(animator.getFloat("Forward"), 0.0f);
    expectNear(driver.lastMove(), Vec3(0, 0, 1));
}

// One step is enough to show that a zero delay skips no step.
TEST(Driver, WithNoStartDelayDrivesFromTheFirstStep) {
    CharacterRig rig;
    addCamera(rig, Vec3(0));
    auto& driver = rig.addCharacter<ThirdPersonUserControl>("player");
    setSetting(driver, "startDelay", 0.0f);
    driver.inputed = Vec2(1, 0);
    rig.steps(1);
    EXPECT_TRUE(driver.object().get<ThirdPersonCharacter>()->isGrounded());
    expectNear(driver.lastMove(), Vec3(1, 0, 0));
}

// ---- jump requests

TEST(Driver, KeepsAJumpPressedDuringTheDelayForTheFirstStepThatDrives) {
    CharacterRig rig;
    addCamera(rig, Vec3(0));
    auto& driver = rig.addCharacter<ThirdPersonUserControl>("player");
    setSetting(driver, "startDelay", 0.5f);
    auto& body = *driver.object().get<RigidBody>();
    // With 0.02 s steps, a 0.5 s delay ends on step 25. The counts here are 5 + 1 + 18 = 24
    // waiting steps and then the one that drives.
    rig.steps(5);
    rig.input.pressJump = true;
    rig.steps(1);
    EXPECT_TRUE(driver.jumpPending());
    rig.input.pressJump = true;  // not read while one is pending: still one request
    rig.steps(18);
    EXPECT_TRUE(driver.jumpPending()) << "24 steps: still waiting";
    EXPECT_LT(body.velocity().y, 1.0f);

    rig.steps(1);  // the 25th step reaches 0.5 s
    EXPECT_FALSE(driver.jumpPending());
    // The default jump power is 12, and gravity takes a little off it within the step, hence a
    // bound of 10.
    EXPECT_GT(body.velocity().y, 10.0f) << "the pending jump reached the motor";
    // Leaves room for a second request to turn up, had the press during the wait been queued.
    rig.steps(3);
    EXPECT_FALSE(driver.jumpPending()) << "the second press made no second request";
}

TEST(Driver, ClearsAJumpTheMotorRefused) {
    CharacterRig rig;
    addCamera(rig, Vec3(0));
    auto& driver = rig.addCharacter<ThirdPersonUserControl>("player");
    setSetting(driver, "startDelay", 0.0f);
    auto& body = *driver.object().get<RigidBody>();
    rig.steps(10);
    // Holding C makes the motor crouch, and a crouching motor refuses to jump.
    rig.input.held.keysHeld.insert(static_cast<int>(Key::C));
    rig.input.pressJump = true;
    // Two steps are needed: the press is noted in the first frame after its physics step, and
    // handed to the motor in the second.
    rig.steps(2);
    EXPECT_FALSE(driver.jumpPending());
    EXPECT_TRUE(driver.object().get<ThirdPersonCharacter>()->crouching());
    // With crouch released the motor could jump again, so a request that was kept would now launch
    // the body.
    rig.input.held.keysHeld.clear();
    rig.steps(10);
    EXPECT_LT(body.velocity().y, 0.5f) << "the refused request is not kept";
}

// ---- camera-relative steering

struct CameraCase {
    const char* name;
    Vec3 cameraDegrees;
    // x steers to the camera's right and y along its forward direction.
    Vec2 inputed;
    Vec3 move;
};

class DriverCamera : public ::testing::TestWithParam<CameraCase> {};

// Each case takes a single step with no delay, so lastMove is the direct result of the camera's
// rotation and the input.
TEST_P(DriverCamera, SteersAlongTheCamerasFlattenedHeading) {
    const CameraCase& c = GetParam();
    CharacterRig rig;
    addCamera(rig, c.cameraDegrees);
    auto& driver = rig.addCharacter<ThirdPersonUserControl>("player");
    setSetting(driver, "startDelay", 0.0f);
    driver.inputed = c.inputed;
    rig.steps(1);
    expectNear(driver.lastMove(), c.move);
    EXPECT_EQ(rig.world.count(kNoCameraWarning), 0);
}

// The cosine of 30 degrees, about 0.866. A right vector rolled by 30 degrees is (0.866, 0.5, 0).
const float kHalfSqrt3 = std::sqrt(3.0f) / 2.0f;

// Pitching by 30 degrees shortens the flattened forward vector to 0.866, so a result of length 1
// shows that it is normalized again. Facing +x, the camera's right is -z.
INSTANTIATE_TEST_SUITE_P(
    Cameras, DriverCamera,
    ::testing::Values(CameraCase{"levelRight", Vec3(0), Vec2(1, 0), Vec3(1, 0, 0)},
                      CameraCase{"levelForward", Vec3(0), Vec2(0, 1), Vec3(0, 0, 1)},
                      CameraCase{"idle", Vec3(0), Vec2(0, 0), Vec3(0)},
                      // Pitched 30 degrees down and turned to face +x: still a unit move along +x.
                      CameraCase{"pitchedForward", Vec3(30, 90, 0), Vec2(0, 1), Vec3(1, 0, 0)},
                      CameraCase{"pitchedRight", Vec3(30, 90, 0), Vec2(1, 0), Vec3(0, 0, -1)},
                      // Looking straight down there is no heading; the right vector still steers.
                      CameraCase{"straightDownForward", Vec3(90, 0, 0), Vec2(0, 1), Vec3(0)},
                      CameraCase{"straightDownRight", Vec3(90, 0, 0), Vec2(1, 0), Vec3(1, 0, 0)},
                      // The right vector is not flattened: a rolled camera's right tilts the move.
                      CameraCase{"rolledRight", Vec3(0, 0, 30), Vec2(1, 0),
                                 Vec3(kHalfSqrt3, 0.5f, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten steps without a camera must log one warning, not one per step, while both input axes keep
// steering.
TEST(Driver, WithoutACameraWarnsOnceAndSteersAlongWorldAxes) {
    CharacterRig rig;
    auto& driver = rig.addCharacter<ThirdPersonUserControl>("player");
    setSetting(driver, "startDelay", 0.0f);
    driver.inputed = Vec2(1, 0);
    rig.steps(5);
    expectNear(driver.lastMove(), Vec3(1, 0, 0));
    driver.inputed = Vec2(0, 1);
    rig.steps(5);
    expectNear(driver.lastMove(), Vec3(0, 0, 1));
    // Has to be an ASSERT: with no matching line the pointer below would stay null and be
    // dereferenced.
    ASSERT_EQ(rig.world.count(kNoCameraWarning), 1);
    const LogRecord* warning = nullptr;
    for (auto& line : rig.world.lines)
        if (line.text == kNoCameraWarning) warning = &line;
    EXPECT_EQ(warning->level, LogLevel::Warning);
    EXPECT_EQ(warning->context, driver.object().path());
}

// The camera faces +x, so the same forward input gives +x while it exists and world +z once it is
// gone.
TEST(Driver, FallsBackToWorldAxesWhenTheCameraGoesAwayLater) {
    CharacterRig rig;
    SceneObject& cam = addCamera(rig, Vec3(0, 90, 0));
    auto& driver = rig.addCharacter<ThirdPersonUserControl>("player");
    setSetting(driver, "startDelay", 0.0f);
    driver.inputed = Vec2(0, 1);
    rig.steps(1);
    expectNear(driver.lastMove(), Vec3(1, 0, 0));
    // Destroyed at once, so the very next step already runs without it.
    rig.world.runtime.destroyImmediate(cam);
    rig.steps(1);
    expectNear(driver.lastMove(), Vec3(0, 0, 1));
    // Losing a camera that was there at the start is not reported, unlike never having had one.
    EXPECT_EQ(rig.world.warnings(), 0);
}

}  // namespace
}  // namespace crown::test

/*
 * Checks how the variant classes runner, thirdPersonCharacter1 and runnerController compare with
 * the main motor and driver. The behaviour tests put a variant on a CharacterRig and drive it with
 * scripted axes, a MoveProbe or trigger events handed over directly. The last test uses no rig and
 * reads names and defaults from the component registry, so it sees the values a class starts with.
 */
#include <gtest/gtest.h>

#include "game/character/CharacterRig.h"
#include "game/character/ThirdPersonUserControl.h"
#include "game/character/runner.h"
#include "game/character/runnerController.h"
#include "game/character/thirdPersonCharacter1.h"

namespace crown::test {
namespace {

using game::runner;
using game::runnerController;
using game::thirdPersonCharacter1;

// Both inputed fields are set to full right, and a zero move after the first step shows that
// neither one steers.
TEST(Variants, RunnerControllerSteersFromTheAxesWithNoStartDelayAndIgnoresInputed) {
    CharacterRig rig;
    auto& driver = rig.addCharacter<runnerController>("variant");
    auto& motor = *driver.object().get<runner>();
    driver.inputed = Vec2(1, 0);
    motor.inputed = Vec2(1, 0);
    rig.steps(1);
    EXPECT_TRUE(motor.isGrounded()) << "drives from the first step";
    EXPECT_EQ(driver.lastMove(), Vec3(0));
    EXPECT_EQ(motor.forwardAmount(), 0.0f);

    // Axes take any value in -1..1: a diagonal longer than 1 is the motor's to limit.
    rig.input.held.axes = {{"Horizontal", 1.0f}, {"Vertical", 1.0f}};
    // The driver passes (1, 0, 1) on unchanged. The motor limits it to length 1, and as the
    // character still faces +z its forward share is 1 / sqrt(2), about 0.707.
    rig.steps(1);
    EXPECT_EQ(driver.lastMove(), Vec3(1, 0, 1));
    EXPECT_NEAR(motor.forwardAmount(), 0.70710678f, 1e-5f);

    rig.input.held.axes = {{"Vertical", 0.5f}};
    rig.steps(1);
    // An axis at half strength stays at half: short moves are not stretched to length 1.
    EXPECT_NEAR(driver.lastMove().z, 0.5f, 1e-6f);
}

TEST(Variants, RunnerControllerJumpsOnARequestLikeTheMainDriver) {
    CharacterRig rig;
    auto& driver = rig.addCharacter<runnerController>("variant");
    // Lets the character settle on the ground before the jump is asked for.
    rig.steps(10);
    rig.input.pressJump = true;
    rig.steps(1);  // noted in the frame's update, after that frame's step
    EXPECT_TRUE(driver.jumpPending());
    rig.steps(1);
    EXPECT_FALSE(driver.jumpPending());
    EXPECT_GT(driver.object().get<RigidBody>()->velocity().y, 10.0f);
}

// The variant motors share the movement but react to no trigger volume.
template <class Motor>
void expectIgnoresTriggers() {
    // Gives the motor the best chance to react: it is tagged "Player", has a panel set and enters
    // all three kinds of zone. The panel used is rate us, because the variants have no continue or
    // restart field.
    CharacterRig rig;
    auto& motor = rig.addCharacter<Motor>("variant", Vec3(0.0f), "Player");
    SceneObject& panel = rig.world.create("rateUsPanel");
    panel.setActive(false);
    motor.panelRateUs = panel.ref();
    SceneObject& finish = rig.addZone("finish", "won", Vec3(0, 0, 10), Vec3(4));
    SceneObject& pit = rig.addZone("pit", "Lost", Vec3(0, 0, 20), Vec3(4));
    SceneObject& speed = rig.addZone("speed", "speedObstacle", Vec3(0, 0, 30), Vec3(4));
    rig.steps(1);
    for (SceneObject* zone : {&finish, &pit, &speed})
        rig.world.runtime.sendTriggerEnter(motor.object(), *zone->template get<BoxCollider>());
    // Longer than the 1.5 s after which the main motor shows its latest panel, so a delayed
    // reaction would be seen.
    rig.world.seconds(2.0f);
    EXPECT_TRUE(finish.activeSelf());
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(motor.moveSpeedMultiplier(), 1.0f);
    EXPECT_FALSE(rig.world.preferences.has("levelReached"));
}

TEST(Variants, TheVariantMotorsDecideNoRaceAndFeelNoSpeedZone) {
    expectIgnoresTriggers<runner>();
    expectIgnoresTriggers<thirdPersonCharacter1>();
}

TEST(Variants, TheVariantMotorsMoveLikeTheMainOne) {
    // Same steps and constants: the quarter-right turn at the stationary rate.
    CharacterRig rig;
    auto& motor = rig.addCharacter<thirdPersonCharacter1>("variant");
    // The probe calls Move in each physics step, standing in for a driver.
    motor.object().add<MoveProbe>().move = Vec3(1, 0, 0);
    rig.steps(1);
    // The move points to +x while the character faces +z, a quarter turn of pi / 2 radians.
    EXPECT_NEAR(motor.turnAmount(), kPi / 2, 1e-5f);
    // The rate is the turn amount times the stationary turn speed: pi / 2 * 180 = 282.74 degrees
    // per second, or about 5.65 degrees in one 0.02 s step.
    EXPECT_NEAR(yawDegrees(motor.transform()), 282.74334f * Time::kFixedStep, 1e-3f);
    EXPECT_TRUE(motor.isGrounded());
}

// What a scene can set on each class, with the value it starts from.
TEST(Variants, EveryMotorOffersTheSameTunablesWithTheSameDefaults) {
    // Values are written as the registry encodes them, so a layer mask goes through its codec and
    // an unset panel reads as null.
    const std::vector<std::pair<const char*, Json>> shared{
        {"m_MovingTurnSpeed", 360.0f},
        {"m_StationaryTurnSpeed", 180.0f},
        {"m_JumpPower", 12.0f},
        {"m_GravityMultiplier", 2.0f},
        {"m_RunCycleLegOffset", 0.2f},
        {"m_MoveSpeedMultiplier", 1.0f},
        {"m_AnimSpeedMultiplier", 1.0f},
        {"m_GroundCheckDistance", 0.1f},
        {"groundLayers", FieldCodec<LayerMask>::encode(LayerMask::none())},
        {"panelRateUs", nullptr}};
    // A plain world rather than a rig, because addCharacter overwrites the ground layers and the
    // ground check distance, which are among the defaults checked here.
    TestWorld world;
    SceneObject& o = world.create("motors");
    const std::vector<std::pair<const char*, Component*>> motors{
        {"ThirdPersonCharacter", &o.add<game::ThirdPersonCharacter>()},
        {"runner", &o.add<runner>()},
        {"thirdPersonCharacter1", &o.add<thirdPersonCharacter1>()}};
    for (auto [typeName, component] : motors) {
        const TypeInfo* type = Registry::global().find(typeName);
        ASSERT_NE(type, nullptr) << typeName;
        for (const auto& [field, value] : shared) {
            const FieldInfo* info = type->field(field);
            ASSERT_NE(info, nullptr) << typeName << "." << field;
            EXPECT_TRUE(info->settable) << typeName << "." << field;
            EXPECT_EQ(info->read(*component), value) << typeName << "." << field;
        }
        const bool main = std::string(typeName) == "ThirdPersonCharacter";
        // Compares presence with main, so the check works both ways: these fields must exist on
        // ThirdPersonCharacter and must be absent from the two variants.
        for (const char* field : {"panelcontinue", "panelRestart", "isPlayer"})
            EXPECT_EQ(type->field(field) != nullptr, main) << typeName << "." << field;
        EXPECT_EQ(type->field("inputed") != nullptr, std::string(typeName) == "runner");
    }
    const TypeInfo* driver = Registry::global().find("ThirdPersonUserControl");
    const TypeInfo* variant = Registry::global().find("runnerController");
    // Stops the test before the lookups below dereference a null type.
    ASSERT_TRUE(driver && variant);
    auto& control = world.create("driver").add<game::ThirdPersonUserControl>();
    EXPECT_EQ(driver->field("startDelay")->read(control), 3.0f);
    EXPECT_EQ(driver->field("isPlayer")->read(control), false);
    // The variant driver has no delay field at all, so a scene cannot give it one.
    EXPECT_EQ(variant->field("startDelay"), nullptr);
    EXPECT_EQ(variant->field("isPlayer"), nullptr);
}

}  // namespace
}  // namespace crown::test

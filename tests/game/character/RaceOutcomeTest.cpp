/*
 * Checks what ThirdPersonCharacter does when it enters tagged zones: which end-of-race panel
 * shows, when it shows, whether "levelReached" is written, and how speed zones scale its ground
 * speed. Level builds a scene through CharacterRig with three hidden panels and hands out runners
 * wired to them. Some tests pass trigger events straight to the motor through enter and leave,
 * while others run bodies through the zones on real physics. Time is then advanced on the rig's
 * world, since panels appear after a delay, and the panels, preferences and warnings are read
 * back.
 */
#include <gtest/gtest.h>

#include <optional>

#include "game/character/CharacterRig.h"
#include "game/character/ThirdPersonCharacter.h"

namespace crown::test {
namespace {

using game::ThirdPersonCharacter;

// A level at a build index with the three end-of-race panels, inactive, and a
// motor whose panel references point at them.
struct Level {
    // The three pointers must be declared before rig. The rig's constructor loads the scene and
    // the lambda fills them in; declared after it, their nullptr initializers would run later and
    // wipe the values.
    SceneObject* restart = nullptr;
    SceneObject* next = nullptr;
    SceneObject* rateUs = nullptr;
    CharacterRig rig;

    // The rig keeps this lambda, which holds the address of the Level, so a Level has to stay
    // where it was constructed.
    explicit Level(int buildIndex)
        : rig(buildIndex, [this](CharacterRig& r) {
              restart = &r.world.create("restartPanel");
              next = &r.world.create("continuePanel");
              rateUs = &r.world.create("rateUsPanel");
              // Hidden from the start, so an active panel later means the motor showed it.
              for (SceneObject* panel : {restart, next, rateUs}) panel->setActive(false);
          }) {}

    // The tag decides how the motor is treated at a zone, and it also makes the object name, so
    // "Player" gives "PlayerRunner". Panel references are set here, before any zone is entered.
    ThirdPersonCharacter& runner(std::string tag, Vec3 position = Vec3(0.0f)) {
        auto& motor = rig.addCharacter<ThirdPersonCharacter>(tag + "Runner", position, tag);
        motor.panelRestart = restart->ref();
        motor.panelcontinue = next->ref();
        motor.panelRateUs = rateUs->ref();
        return motor;
    }

    // Reads the panels' own active flags in the fixed order restart, continue, rate us, which the
    // expected values below rely on.
    std::vector<bool> panels() const {
        return {restart->activeSelf(), next->activeSelf(), rateUs->activeSelf()};
    }
};

// Hands the motor a trigger entry the way the physics system does.
void enter(ThirdPersonCharacter& motor, SceneObject& zone) {
    // The zone must carry a BoxCollider, because the result of get is dereferenced. The runner
    // need not be anywhere near the zone.
    motor.object().runtime().sendTriggerEnter(motor.object(), *zone.get<BoxCollider>());
}
void leave(ThirdPersonCharacter& motor, SceneObject& zone) {
    motor.object().runtime().sendTriggerExit(motor.object(), *zone.get<BoxCollider>());
}

using Panels = std::vector<bool>;  // restart, continue, rate us
const Panels kNone{false, false, false};

struct OutcomeCase {
    const char* name;
    const char* ownTag;
    const char* zoneTag;
    int buildIndex;
    // For rows that show nothing this merely sets how long the test waits before looking.
    float delay;  // when the panel shows
    Panels shown;
    bool zoneStaysActive;
    // Compared with the result of a preference lookup, where an empty optional would mean that the
    // key is absent.
    std::optional<int> stored;  // "levelReached" afterwards; it starts at 7
};

class RaceOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(RaceOutcome, ShowsThePanelAfterItsDelayAndStoresProgressOnlyForAWin) {
    const OutcomeCase& c = GetParam();
    Level level(c.buildIndex);
    // A stored 7 differs from build index 5, so a write shows up even though it lowers the value,
    // and a run without a write leaves 7.
    level.rig.world.preferences.setInt("levelReached", 7);
    auto& motor = level.runner(c.ownTag);
    // The zone spans z = 28 to 32 and the runner stands at the origin, so the entry handed over
    // below is the only one.
    SceneObject& zone = level.rig.addZone("zone", c.zoneTag, Vec3(0, 0, 30), Vec3(4));
    level.rig.steps(1);

    enter(motor, zone);
    // Checked before any time passes: the finish is switched off on entry, not when the panel
    // shows.
    EXPECT_EQ(zone.activeSelf(), c.zoneStaysActive) << "the finish goes at once";
    level.rig.world.seconds(c.delay - 0.05f, 0.01f);
    EXPECT_EQ(level.panels(), kNone) << "too early";
    level.rig.world.seconds(0.1f, 0.01f);
    EXPECT_EQ(level.panels(), c.shown);
    EXPECT_EQ(level.rig.world.preferences.find("levelReached"), c.stored);
    EXPECT_EQ(level.rig.world.warnings(), 0);
}

// Whether the zone goes depends on its own tag alone: "won" disappears even for an untagged
// runner, "Lost" stays. The panel depends on both tags. A win at build index 11 shows rate us and
// leaves the stored 7 alone, unlike the win at index 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaceOutcome,
    ::testing::Values(
        // The player first at the finish: continue, and the level becomes the
        // progress, also when it is lower than what was stored.
        OutcomeCase{"playerWins", "Player", "won", 5, 1.5f, {false, true, false}, false, 5},
        OutcomeCase{"playerWinsLast", "Player", "won", 11, 1.5f, {false, false, true}, false, 7},
        OutcomeCase{"runnerWins", "runner", "won", 5, 1.0f, {true, false, false}, false, 7},
        OutcomeCase{"neitherReachesFinish", "Untagged", "won", 5, 1.5f, kNone, false, 7},
        OutcomeCase{"playerLost", "Player", "Lost", 5, 1.0f, {true, false, false}, true, 7},
        OutcomeCase{"runnerInLosingZone", "runner", "Lost", 5, 1.5f, kNone, true, 7},
        // Tags are compared exactly.
        OutcomeCase{"wrongCaseFinish", "Player", "Won", 5, 1.5f, kNone, true, 7},
        OutcomeCase{"wrongCasePlayer", "player", "won", 5, 1.5f, kNone, false, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// The finish starts at z = 2.5. At 4 units per second the computer runner's capsule, radius 0.5,
// needs about 0.5 s to touch it, and the player, one unit further back, about 0.75 s. By then the
// finish is inactive.
TEST(RaceOutcomeFlow, OnlyTheFirstArrivalAtTheFinishCounts) {
    Level level(4);
    // Both run into the finish on real physics, the computer runner first.
    auto& computer = level.runner("runner", Vec3(-2, 0, 0));
    auto& player = level.runner("Player", Vec3(2, 0, -1));
    SceneObject& finish = level.rig.addZone("finish", "won", Vec3(0, 1, 3), Vec3(10, 2, 1));
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            // No driver moves these runners, so the forward speed is set again before each step.
            // The vertical speed is carried over to leave gravity and ground contact alone.
            for (auto* body :
                 {computer.object().get<RigidBody>(), player.object().get<RigidBody>()})
                body->setVelocity(Vec3(0, body->velocity().y, 4));
            level.rig.steps(1);
        }
    };
    run(40);
    ASSERT_FALSE(finish.activeSelf());
    run(150);  // the player passes where the finish was
    // Without this check a player that got stuck before the finish would pass the test as well.
    EXPECT_GT(player.transform().position().z, 6.0f);
    EXPECT_EQ(level.panels(), (Panels{true, false, false}));
    EXPECT_FALSE(level.rig.world.preferences.has("levelReached"));
}

// The restart panel is due 1.0 s after the pit and the continue panel 1.5 s after the finish,
// which is 2.0 s in all. The win comes while the loss is still pending and must not cancel it.
TEST(RaceOutcomeFlow, ALossInALosingZoneThenAWinShowsBothPanels) {
    Level level(3);
    auto& player = level.runner("Player");
    SceneObject& pit = level.rig.addZone("pit", "Lost", Vec3(0, 0, 20), Vec3(4));
    SceneObject& finish = level.rig.addZone("finish", "won", Vec3(0, 0, 40), Vec3(4));
    level.rig.steps(1);
    enter(player, pit);
    level.rig.world.seconds(0.5f);
    enter(player, finish);
    level.rig.world.seconds(2.0f);
    EXPECT_EQ(level.panels(), (Panels{true, true, false}));
    EXPECT_EQ(level.rig.world.preferences.getInt("levelReached"), 3);
}

// The panel is due at 1.5 s and the object goes inactive at 1.0 s. It is active for 2.0 s in
// total, so a wait that was merely paused would also have ended and shown the panel. The progress
// is missing too, so it is not written at the moment of entry.
TEST(RaceOutcomeFlow, APendingPanelIsDroppedWhenTheMotorsObjectIsDeactivated) {
    Level level(3);
    auto& player = level.runner("Player");
    SceneObject& finish = level.rig.addZone("finish", "won", Vec3(0, 0, 40), Vec3(4));
    level.rig.steps(1);
    enter(player, finish);
    level.rig.world.seconds(1.0f);
    player.object().setActive(false);
    level.rig.world.seconds(1.0f);
    player.object().setActive(true);
    level.rig.world.seconds(1.0f);
    EXPECT_EQ(level.panels(), kNone);
    EXPECT_FALSE(level.rig.world.preferences.has("levelReached"));
}

TEST(RaceOutcomeFlow, AMissingPanelIsReportedOnceAndTheProgressStillStored) {
    Level level(2);
    auto& player = level.runner("Player");
    // Clears two references after the runner was wired, leaving the rate us panel set.
    player.panelcontinue.reset();
    player.panelRestart.reset();
    SceneObject& pit = level.rig.addZone("pit", "Lost", Vec3(0, 0, 20), Vec3(4));
    SceneObject& finish = level.rig.addZone("finish", "won", Vec3(0, 0, 40), Vec3(4));
    level.rig.steps(1);
    enter(player, pit);
    // The second entry needs the same missing panel again and must add no second warning.
    enter(player, pit);
    enter(player, finish);
    level.rig.world.seconds(2.0f);
    EXPECT_EQ(level.rig.world.preferences.getInt("levelReached"), 2);
    const std::string path = player.object().path();
    EXPECT_EQ(level.rig.world.count("ThirdPersonCharacter on \"" + path +
                                    "\" has no panelRestart set; the panel cannot be shown."),
              1);
    EXPECT_EQ(level.rig.world.count("ThirdPersonCharacter on \"" + path +
                                    "\" has no panelcontinue set; the panel cannot be shown."),
              1);
    // One warning for each missing field, and none besides.
    EXPECT_EQ(level.rig.world.warnings(), 2);
}

// ---- speed zones

TEST(SpeedZones, MultiplyTheGroundSpeedWhileInsideInEitherOrderOfLeaving) {
    // Runs both leaving orders in a fresh rig: first in, first out, and first in, last out.
    for (bool firstOutFirst : {true, false}) {
        CharacterRig rig;
        auto& motor = rig.addCharacter<ThirdPersonCharacter>("player");
        SceneObject& a = rig.addZone("a", "speedObstacle", Vec3(0, 0, 10), Vec3(4));
        SceneObject& b = rig.addZone("b", "speedObstacle", Vec3(0, 0, 12), Vec3(4));
        rig.steps(1);
        enter(motor, a);
        EXPECT_EQ(motor.moveSpeedMultiplier(), 1.8f);
        enter(motor, b);
        // This is 1.8f * 1.8f as a float. The comparisons are exact, so a rounding remainder after
        // leaving would fail the checks for 1.8 and 1.0 below.
        EXPECT_EQ(motor.moveSpeedMultiplier(), 3.2399998f);
        leave(motor, firstOutFirst ? a : b);
        EXPECT_EQ(motor.moveSpeedMultiplier(), 1.8f);
        leave(motor, firstOutFirst ? b : a);
        EXPECT_EQ(motor.moveSpeedMultiplier(), 1.0f);
    }
}

// The zone spans z = 2 to 4, and 150 steps at 4 units per second cover about 12 units, enough to
// enter and leave. The velocity is set by hand, so the multiplier is what gets checked.
TEST(SpeedZones, ARunnerPassingThroughOneOnRealPhysicsSpeedsUpOnlyInside) {
    CharacterRig rig;
    auto& motor = rig.addCharacter<ThirdPersonCharacter>("player");
    rig.addZone("zone", "speedObstacle", Vec3(0, 1, 3), Vec3(10, 2, 2));
    auto& body = *motor.object().get<RigidBody>();
    bool wasInside = false;
    for (int i = 0; i < 150; ++i) {
        body.setVelocity(Vec3(0, body.velocity().y, 4));
        rig.steps(1);
        // Latches, because the multiplier is back to 1 by the time the loop ends.
        wasInside = wasInside || motor.moveSpeedMultiplier() == 1.8f;
    }
    EXPECT_TRUE(wasInside);
    EXPECT_GT(motor.transform().position().z, 5.0f);
    EXPECT_EQ(motor.moveSpeedMultiplier(), 1.0f) << "back to normal once through";
}

}  // namespace
}  // namespace crown::test

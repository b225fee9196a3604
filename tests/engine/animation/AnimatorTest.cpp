/*
 * Drives an Animator with parameters, layer weights and playback speed, and checks the states,
 * poses and root motion that come back; the last tests cover loading and parsing controllers. Most
 * tests add one Animator to an object in a TestWorld, set parameters, step it with advance() and
 * then read the result. The AnimationSystem tests step whole frames instead, since who receives
 * the root motion is settled there. Faults in use are checked through the world's count of
 * warnings, and faults in controller data through the error text that load() or parse() returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ControllerLibrary.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// One row: the value is set to start at once, then moved toward target by a single damped call.
// The last member is what must be read back after it.
struct Damping {
    float dampTime, dt, start, target, expected;
};

TEST(Animator, DampedFloatFollowsTheFormulaAndSetsAtOnceWithoutDamping) {
    // A damped step covers dt / (dampTime + dt) of the gap to the target. With 0.1 and 0.02 that
    // is 1/6, so going from 1 toward -1 lands on 1 - 2/6 = 0.667. With both times zero the formula
    // would be 0/0, so the undamped case needs an answer of its own: the target.
    const Damping cases[] = {
        {0.1f, 0.02f, 0.0f, 1.0f, 0.02f / 0.12f},
        {0.1f, 0.1f, 0.0f, 1.0f, 0.5f},
        {0.1f, 0.02f, 1.0f, -1.0f, 1.0f - 2.0f * 0.02f / 0.12f},
        {0.0f, 0.02f, 0.3f, 0.8f, 0.8f},  // no damping: at once
        {0.0f, 0.0f, 0.3f, 0.8f, 0.8f},   // even with no time passing
        {0.5f, 0.0f, 0.3f, 0.8f, 0.3f},   // damped over no time: unchanged
    };
    TestWorld world;
    auto& a = world.create("runner").add<Animator>();
    for (const Damping& c : cases) {
        // The undamped call wipes out what the previous row left, so the rows can share one
        // animator.
        a.setFloat("Forward", c.start);
        a.setFloat("Forward", c.target, c.dampTime, c.dt);
        EXPECT_NEAR(a.getFloat("Forward"), c.expected, 1e-6f)
            << "damp " << c.dampTime << " dt " << c.dt;
    }
}

TEST(Animator, DampedFloatClosesInWithoutOvershooting) {
    TestWorld world;
    auto& a = world.create("runner").add<Animator>();
    float last = 0.0f;
    for (int i = 0; i < 500; ++i) {
        // Each step closes 1/6 of the gap, leaving 2 * (5/6)^n after n steps. That falls below the
        // 1e-4 allowed at the end after about 55 steps, so 500 leave plenty of room.
        a.setFloat("Turn", 2.0f, 0.1f, 0.02f);
        const float v = a.getFloat("Turn");
        // Equal values must pass: near the target a step becomes too small to change the float,
        // and the value stands still.
        ASSERT_GE(v, last);
        ASSERT_LE(v, 2.0f);
        last = v;
    }
    EXPECT_NEAR(last, 2.0f, 1e-4f);
}

TEST(Animator, UnknownOrMistypedParametersWarnOnceAndAreIgnored) {
    TestWorld world;
    auto& a = world.create("runner").add<Animator>();
    a.setFloat("Speed", 3.0f);
    // The damped call meets the same unknown name, which has already been warned about, so it must
    // add nothing to the count.
    a.setFloat("Speed", 4.0f, 0.1f, 0.02f);
    EXPECT_EQ(a.getFloat("Speed"), 0.0f);
    a.setBool("Forward", true);  // a float, not a bool
    EXPECT_EQ(a.getFloat("Forward"), 0.0f);
    a.setFloat("OnGround", 0.0f);  // a bool, not a float
    // Nothing here has set this bool, so it is true from the controller's own defaults. Had the
    // mistyped 0.0 been written, it would read false.
    EXPECT_TRUE(a.getBool("OnGround"));
    // One for "Speed", however often it is used, one for "Forward" as a bool and one for
    // "OnGround" as a float.
    EXPECT_EQ(world.warnings(), 3);
    EXPECT_TRUE(world.logged("Animator: no float parameter \"Speed\""));
}

TEST(Animator, NormalisedTimeCountsWholeCycles) {
    TestWorld world;
    auto& a = world.create("runner").add<Animator>();
    a.setFloat("Forward", 1.0f);  // a full run: 0.7 s a cycle
    // 105 steps of 0.02 s make 2.1 s, which is three cycles of 0.7 s. The count isn't wrapped back
    // to 0 at the end of a cycle.
    for (int i = 0; i < 105; ++i) a.advance(0.02f);
    EXPECT_EQ(a.currentState(0).name, "Grounded");
    EXPECT_NEAR(a.currentState(0).normalizedTime, 3.0f, 1e-3f);
    a.setSpeed(2.0f);
    // At double speed 35 steps play 1.4 s, two more cycles on top of the three.
    for (int i = 0; i < 35; ++i) a.advance(0.02f);
    EXPECT_NEAR(a.currentState(0).normalizedTime, 5.0f, 1e-3f);
}

TEST(Animator, HumanoidStatesFollowOnGroundAndCrouch) {
    struct Step {
        bool onGround, crouch;
        const char* state;
    };
    // The rows run in order on one animator, so each also tests the change from the state before
    // it. In the air, Crouch makes no difference: Airborne wins.
    const Step steps[] = {
        {true, false, "Grounded"}, {false, false, "Airborne"}, {false, true, "Airborne"},
        {true, true, "Crouching"}, {true, false, "Grounded"},  {true, true, "Crouching"},
        {false, true, "Airborne"}, {true, false, "Grounded"},
    };
    TestWorld world;
    auto& a = world.create("runner").add<Animator>();
    for (const Step& s : steps) {
        a.setBool("OnGround", s.onGround);
        a.setBool("Crouch", s.crouch);
        // One step is enough for currentState to name the new state, and that step already counts
        // toward its cycle. The last row comes back to Grounded with Forward at 0, where a cycle
        // takes 3 s, hence the 0.02 / 3 below.
        a.advance(0.02f);
        EXPECT_EQ(a.currentState(0).name, s.state)
            << "OnGround " << s.onGround << " Crouch " << s.crouch;
    }
    // A new state starts its cycle from nothing.
    EXPECT_NEAR(a.currentState(0).normalizedTime, 0.02f / 3.0f, 1e-5f);
}

TEST(Animator, RootMotionRunsAlongTheFacingScaledByForwardAndSpeed) {
    TestWorld world;
    auto& o = world.create("runner");
    // Unturned, the motion would run along +z. The turn shows that the delta comes out in world
    // space: one left in the object's own space would turn up in z.
    o.transform().setRotation(eulerDegrees(Vec3(0, 90, 0)));  // facing +x
    auto& a = o.add<Animator>();
    struct Case {
        float forward, speed;
        Vec3 expected;
    };
    // A full run covers 6 units a second, so 0.12 in a step of 0.02 s, and playback speed
    // multiplies that: 1.8 gives 0.216. A negative Forward gives no motion at all, not motion
    // backward.
    const Case cases[] = {
        {1.0f, 1.0f, Vec3(6.0f * 0.02f, 0, 0)},
        {0.5f, 1.0f, Vec3(3.0f * 0.02f, 0, 0)},
        {1.0f, 1.8f, Vec3(6.0f * 1.8f * 0.02f, 0, 0)},
        {-1.0f, 1.0f, Vec3(0.0f)},
        {0.0f, 1.0f, Vec3(0.0f)},
    };
    for (const Case& c : cases) {
        a.setFloat("Forward", c.forward);
        a.setSpeed(c.speed);
        a.advance(0.02f);
        const Vec3 d = a.deltaPosition();
        EXPECT_NEAR(d.x, c.expected.x, 1e-5f) << "Forward " << c.forward << " speed " << c.speed;
        EXPECT_NEAR(d.y, 0.0f, 1e-6f);
        EXPECT_NEAR(d.z, 0.0f, 1e-5f);
    }
    a.advance(0.0f);
    EXPECT_EQ(a.deltaPosition(), Vec3(0.0f));
}

TEST(Animator, RefusesABadPlaybackSpeed) {
    TestWorld world;
    auto& a = world.create("runner").add<Animator>();
    a.setSpeed(1.5f);
    a.setSpeed(-1.0f);
    // Every ordered comparison with a NaN is false, so a plain "less than zero" test would let it
    // in. Like the negative speed it has to leave 1.5 in place and warn.
    a.setSpeed(std::nanf(""));
    EXPECT_EQ(a.speed(), 1.5f);
    EXPECT_EQ(world.warnings(), 2);
}

// Takes the root motion itself, as a character motor does.
class MoveTaker : public Component {
public:
    // One entry for each call, so the size also counts how often the handler ran.
    std::vector<Vec3> deltas;

protected:
    // Records the delta without moving anything. An object with this handler therefore stays where
    // it is, which is how the test tells that the system left the motion to it.
    void onAnimatorMove() override { deltas.push_back(get<Animator>()->deltaPosition()); }
};

TEST(AnimationSystem, RootMotionGoesToTheHandlerElseToTheTransform) {
    TestWorld world;
    auto& handled = world.create("handled");
    auto& ha = handled.add<Animator>();
    auto& taker = handled.add<MoveTaker>();
    auto& plain = world.create("plain");
    auto& pa = plain.add<Animator>();
    auto& still = world.create("still");
    auto& sa = still.add<Animator>();
    // This object has neither a handler nor applied motion, so it must stay put although its run
    // animation plays.
    sa.setApplyRootMotion(false);
    for (Animator* a : {&ha, &pa, &sa}) a->setFloat("Forward", 1.0f);

    // Half a second at 6 units a second: 0.1 a frame, 3 units in all for the object moved through
    // its transform.
    world.frames(30, 1.0f / 60.0f);
    ASSERT_EQ(taker.deltas.size(), 30u);
    EXPECT_NEAR(taker.deltas.back().z, 6.0f / 60.0f, 1e-5f);
    EXPECT_EQ(handled.transform().position(), Vec3(0.0f));  // left to the handler
    EXPECT_NEAR(plain.transform().position().z, 3.0f, 1e-3f);
    EXPECT_EQ(still.transform().position(), Vec3(0.0f));

    // A frame of no length still calls the handler, with a zero delta. That differs from the
    // paused game below, where no call comes at all.
    world.frames(1, 0.0f);
    ASSERT_EQ(taker.deltas.size(), 31u);
    EXPECT_EQ(taker.deltas.back(), Vec3(0.0f));

    // A paused game holds animation.
    world.runtime.time().setTimeScale(0.0f);
    world.frames(5);
    EXPECT_EQ(taker.deltas.size(), 31u);
}

TEST(AnimationSystem, DestroyingAnimatorsInsideTheHandlerIsSafe) {
    class Destroyer : public Component {
    public:
        SceneObject* victim = nullptr;

    protected:
        void onAnimatorMove() override {
            // The other object and its Animator go away in the middle of the animation update, not
            // at the end of the frame. The system must not touch them afterwards.
            if (victim) runtime().destroyImmediate(*victim);
            // Without this the next frame's call would use a pointer to an object that is gone.
            victim = nullptr;
        }
    };
    TestWorld world;
    auto& first = world.create("first");
    first.add<Animator>();
    auto& killer = first.add<Destroyer>();
    auto& second = world.create("second");
    second.add<Animator>();
    killer.victim = &second;
    // The first frame destroys the victim; the later ones check that the update still runs without
    // it.
    world.frames(3);
    EXPECT_EQ(world.runtime.find("second"), nullptr);
}

TEST(Animator, TheArmsLayerFollowsTheBaseStatesAndWithoutItTheArmsHang) {
    TestWorld world;
    auto& a = world.create("runner").add<Animator>();
    ASSERT_EQ(a.layerCount(), 3);
    EXPECT_EQ(a.layerWeight(1), 1.0f);
    EXPECT_EQ(a.layerWeight(2), 0.0f) << "the cheer waits for a win";
    a.setFloat("Forward", 1.0f);
    a.advance(0.7f / 4.0f);  // a quarter of a stride: the left leg forward
    EXPECT_EQ(a.currentState(1).name, "Grounded");
    // Exact equality is meant: the synced layer has to share the base layer's time, not keep a
    // clock of its own that could drift.
    EXPECT_EQ(a.currentState(1).normalizedTime, a.currentState(0).normalizedTime);
    // Each arm swings against the leg on its side: the hand behind or ahead of the shoulder.
    const auto handAhead = [&](Bone upper, Bone lower) {
        // The object isn't turned, so z is forward: above zero the hand is ahead of its shoulder,
        // below zero behind it.
        return a.pose()[lower].tip(lower).z - a.pose()[upper].position.z;
    };
    EXPECT_LT(handAhead(Bone::UpperArmL, Bone::LowerArmL), -0.1f);
    EXPECT_GT(handAhead(Bone::UpperArmR, Bone::LowerArmR), 0.1f);
    const Vec3 hips = a.pose()[Bone::Hips].position;

    a.setLayerWeight(1, 0.0f);
    EXPECT_EQ(a.layerWeight(1), 0.0f);
    // Coming back to the same phase makes the hips comparable with those saved above. Any real
    // difference would then come from the weight of the arms layer, which must not reach them.
    a.advance(0.7f);  // a whole stride on: the same phase
    for (Bone upper : {Bone::UpperArmL, Bone::UpperArmR})
        EXPECT_LT((a.pose()[upper].rotation * Vec3(0, -1, 0)).y, -0.9f) << "the arms hang";
    EXPECT_NEAR(glm::distance(a.pose()[Bone::Hips].position, hips), 0.0f, 0.01f);  // arms only

    // Layer 1 is still at weight 0 here, so the raised arms come from layer 2 alone.
    a.setLayerWeight(2, 1.0f);  // the cheer: both hands up over the shoulders
    a.advance(0.1f);
    for (auto [upper, lower] :
         {std::pair{Bone::UpperArmL, Bone::LowerArmL}, std::pair{Bone::UpperArmR, Bone::LowerArmR}})
        EXPECT_GT(a.pose()[lower].tip(lower).y, a.pose()[upper].position.y + 0.1f);

    // Weights are clamped to 1 without a warning; the single warning counted below belongs to
    // layer 5, which doesn't exist and is reported once for two calls.
    a.setLayerWeight(1, 7.0f);
    EXPECT_EQ(a.layerWeight(1), 1.0f);
    a.setLayerWeight(5, 1.0f);
    a.setLayerWeight(5, 1.0f);
    EXPECT_EQ(world.warnings(), 1);
}

TEST(Animator, RunPoseSwingsTheLegsInTurnWithTheFeetNearTheGround) {
    TestWorld world;
    auto& a = world.create("runner").add<Animator>();
    a.setFloat("Forward", 1.0f);
    auto footZ = [&](Bone lower) { return a.pose()[lower].tip(lower).z; };
    a.advance(0.7f / 4.0f);  // a quarter cycle: left leg forward
    EXPECT_GT(footZ(Bone::LowerLegL), 0.2f);
    EXPECT_LT(footZ(Bone::LowerLegR), -0.2f);
    // Half a cycle on from 0.25 is 0.75, where the legs have changed places.
    a.advance(0.7f / 2.0f);  // three quarters: the other way round
    EXPECT_LT(footZ(Bone::LowerLegL), -0.2f);
    EXPECT_GT(footZ(Bone::LowerLegR), 0.2f);

    // At rest the lower leg ends 0.05 above the ground. Checks that measure the height of a sole
    // from that end have to take the same 0.05 off.
    const HumanoidPose rest = HumanoidPose::rest();
    EXPECT_NEAR(rest[Bone::LowerLegL].tip(Bone::LowerLegL).y, 0.05f, 1e-4f);
    EXPECT_NEAR(rest[Bone::Head].tip(Bone::Head).y, 1.77f, 1e-4f);
}

TEST(ControllerLibrary, ABrokenMissingOrPathLikeControllerIsAnErrorNamingIt) {
    TempAssets assets;
    // The text is 18 characters long and stops inside the array, so the parser fails just past its
    // end, at column 19.
    assets.write("controllers/broken.json", "{ \"parameters\": [ ");
    ControllerLibrary library(assets.dir());
    for (auto [name, error] : {std::pair{"broken", "broken.json: line 1, column 19: syntax error"},
                               std::pair{"../humanoid", "\"../humanoid\" must be letters"},
                               std::pair{"missing", "missing.json: cannot read the file"}}) {
        auto loaded = library.load(name);
        ASSERT_FALSE(loaded) << name;
        // Looks for a part of the message only, so the text around it, such as a directory, may
        // vary.
        EXPECT_NE(loaded.error().text().find(error), std::string::npos) << loaded.error().text();
    }
    // Each file is read once: a fixed file is seen by a new library only.
    assets.write("controllers/broken.json", R"({"parameters": [],
        "clips": [{"name": "still", "cycle": 1, "keys": [{}]}],
        "layers": [{"name": "Base", "states": [{"name": "Standing", "clip": "still"}]}]})");
    // The failure is remembered as well as a success would be: the file on disk is good by now,
    // yet this library still reports it broken.
    EXPECT_FALSE(library.load("broken"));
    EXPECT_TRUE(ControllerLibrary(assets.dir()).load("broken"));
}

TEST(Animator, WithoutItsControllerItIsInertAndSaysWhy) {
    TestWorld world;
    auto& a = world.create("runner").add<Animator>();
    // A failed load returns false, logs the reason once and leaves no state playing, so the state
    // name read below is empty.
    EXPECT_FALSE(a.setController("missing"));
    ASSERT_EQ(world.warnings(), 1);
    EXPECT_NE(world.lines.back().text.find("missing.json: cannot read the file"),
              std::string::npos);
    // Still safe to drive.
    a.setFloat("Forward", 1.0f, 0.1f, 0.02f);
    a.advance(0.02f);
    EXPECT_EQ(a.currentState(0).name, "");
    EXPECT_EQ(a.deltaPosition(), Vec3(0.0f));
    // Goes through the animation system too, which has to cope with an Animator that has no
    // controller.
    world.frames(3);
}

TEST(AnimatorController, FaultsNameTheirPlace) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Cases add to this controller: one clip "c", one float and one bool.
    const char* base =
        R"({"parameters": [{"name": "F", "type": "float"}, {"name": "B", "type": "bool"}],
        "clips": [{"name": "c", "cycle": 1, "keys": [{}]}], "layers": []})";
    // Several rows keep the base's empty "layers", an error in itself, yet expect a fault in the
    // parameters or clips. So those two are checked before the layers, and the first fault found
    // is the one reported.
    const Case cases[] = {
        {R"({"layers": []})", "t: /layers: a controller needs at least one layer"},
        {R"({"parameters": [{"name": "A", "type": "int"}]})",
         "t: /parameters/0/type: expected \"float\" or \"bool\", got \"int\""},
        {R"({"clips": [{"name": "c", "cycle": 0, "keys": [{}]}]})",
         "t: /clips/0/cycle: expected a number from 0.05 to 60, got 0"},
        {R"({"clips": [{"name": "c", "cycle": 1, "keys": []}]})",
         "t: /clips/0/keys: a clip needs at least one key"},
        {R"({"clips": [{"name": "c", "cycle": 1, "keys": [{"bones": {"tail": [0, 0, 0]}}]}]})",
         "t: /clips/0/keys/0/bones/tail: no bone \"tail\""},
        {R"({"clips": [{"name": "c", "cycle": 1, "keys": [{"hips": [0, 1]}]}]})",
         "t: /clips/0/keys/0/hips: expected [x, y, z], got an array of 2"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": "fly"}]}]})",
         "t: /layers/0/states/0/clip: no clip \"fly\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "S"}]}]})",
         "t: /layers/0/states/0: expected either \"clip\" or \"blend\" with \"clips\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "blend": "B", "clips": []}]}]})",
         "t: /layers/0/states/0/blend: \"B\" is a bool; a blend or lean needs a float"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "blend": "F",
            "clips": [{"clip": "c", "at": 1}, {"clip": "c", "at": 1}]}]}]})",
         "t: /layers/0/states/0/clips/1/at: blend points must rise"},
        {R"({"layers": [{"name": "L", "entry": "X", "states": [{"name": "S", "clip": "c"}]}]})",
         "t: /layers/0/entry: no state \"X\" in this layer"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": "c"}, {"name": "T", "clip": "c"}],
            "transitions": [{"from": "S", "to": "T", "when": [{"parameter": "B", "greater": 1}]}]}]})",
         "t: /layers/0/transitions/0/when/0: \"B\" is a bool: test it with \"is\""},
        {R"({"layers": [{"name": "L", "mask": ["tail"], "states": [{"name": "S", "clip": "c"}]}]})",
         "t: /layers/0/mask/0: no bone \"tail\""},
        {R"({"layers": [{"name": "L", "sync": "M"}]})",
         "t: /layers/0/sync: no earlier layer \"M\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": "c"}]},
                        {"name": "M", "sync": "L", "states": []}]})",
         "t: /layers/1/states: a synced layer plays the states of \"L\""},
        {R"({"layers": [{"name": "L", "wieght": 1, "states": []}]})",
         "t: /layers/0/wieght: unknown key \"wieght\" (known keys: name, weight, entry, "
         "mask, sync, states, transitions)"},
    };
    for (const Case& c : cases) {
        // Parsed afresh for each row, because the patch changes it in place and rows would
        // otherwise pile up.
        nlohmann::json json = nlohmann::json::parse(base);
        // A merge patch replaces a whole array and leaves out-of-patch keys alone. A row that
        // gives only "layers" therefore keeps clip "c" and the parameters "F" and "B".
        json.merge_patch(nlohmann::json::parse(c.json));
        auto loaded = AnimatorController::parse(json, "t");
        ASSERT_FALSE(loaded) << c.json;
        // The full text must match, including the leading "t", which is the name handed to
        // parse().
        EXPECT_EQ(loaded.error().text(), c.error);
    }
}

TEST(AnimatorController, FloatConditionsAndSpeedsDriveAStateMachine) {
    auto loaded = AnimatorController::parse(nlohmann::json::parse(R"({
        "parameters": [{"name": "Forward", "type": "float"}],
        "clips": [{"name": "stand", "cycle": 1, "keys": [{}]},
                  {"name": "go", "cycle": 1, "rootSpeed": 6, "keys": [{}]}],
        "layers": [{"name": "L", "states": [{"name": "Still", "clip": "stand"},
                                             {"name": "Going", "clip": "go", "speed": 2}],
            "transitions": [{"from": "Still", "to": "Going", "when": [{"parameter": "Forward", "greater": 0.5}]},
                            {"from": "Going", "to": "Still", "when": [{"parameter": "Forward", "less": 0.2}]}]}]})"),
                                            "t");
    ASSERT_TRUE(loaded) << loaded.error().text();
    TestWorld world;
    auto& a = world.create("runner").add<Animator>();
    a.setController(*loaded);
    struct Step {
        float forward;
        const char* state;
    };
    // Both comparisons are strict: 0.5 isn't greater than 0.5, and 0.2 isn't less than 0.2, so
    // neither causes a change. Between the two limits the machine stays in its present state,
    // which keeps it from flickering.
    for (const Step& s : {Step{0.5f, "Still"}, Step{0.6f, "Going"}, Step{0.2f, "Going"},
                          Step{0.1f, "Still"}, Step{1.0f, "Going"}}) {
        a.setFloat("Forward", s.forward);
        a.advance(0.02f);
        EXPECT_EQ(a.currentState(0).name, s.state) << "Forward " << s.forward;
    }
    // The state's own speed doubles its root motion.
    EXPECT_NEAR(a.deltaPosition().z, 2.0f * 6.0f * 0.02f, 1e-5f);
}

}  // namespace
}  // namespace crown::test

// Every level of the real game: the player jumps just before the finish, so
// it crosses the line in the air, and wins; then it keeps its finger down,
// dragging straight on, for 20 s. The run-out beyond the finish stops it and
// every computer runner that finished: no restart panel, nobody falls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/GameSession.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/RigidBody.h"
#include "game/autopilot/Autopilot.h"
#include "game/character/CharacterMotor.h"
#include "support/QuietSession.h"

namespace crown::test {
namespace {

using engine::Vec2;
using engine::Vec3;

// The autopilot's finger up to the finish, then one finger held down and
// dragged forward for as long as the test runs.
class HoldAfterFinish : public engine::InputBackend {
public:
    HoldAfterFinish(game::Autopilot& pilot, engine::ScriptedInput& buttons)
        : pilot_(pilot), buttons_(buttons) {}
    void hold() { holding_ = true; }

    void poll(engine::InputFrame& frame, double time) override {
        if (!holding_) return pilot_.poll(frame, time);
        buttons_.poll(frame, time);
        frame.touches.clear();
        const Vec2 centre(540.0f, 960.0f);
        frame.touches.push_back({0, began_ ? engine::TouchPhase::Moved : engine::TouchPhase::Began,
                                 began_ ? centre + Vec2(0.0f, 120.0f) : centre});
        began_ = true;
    }

private:
    game::Autopilot& pilot_;
    engine::ScriptedInput& buttons_;
    bool holding_ = false;
    bool began_ = false;
};

TEST(FinishLine, SLOW_AJumpAcrossTheLineWinsAndAFingerHeldOnNeverLoses) {
    constexpr float kDt = 0.02f;
    // Taking off this far before the finish puts the runner over the line
    // about a third of the way through its hop.
    constexpr float kTakeOff = 3.0f;
    for (int level = 1; level <= 11; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        app::GameSession session(quietSession(11));
        engine::Runtime& runtime = session.runtime();
        engine::ScriptedInput buttons;
        game::Autopilot pilot(runtime, game::Autopilot::Skill::Strong, &buttons);
        HoldAfterFinish finger(pilot, buttons);
        session.input().setBackend(&finger);
        runtime.loadScene(level);
        double clock = kDt;
        runtime.frame(kDt);

        engine::SceneObject& finish = *runtime.findWithTag("won");
        const float finishZ = finish.transform().position().z;
        engine::SceneObject& player = *runtime.find("Player");
        auto& motor = *player.get<game::CharacterMotor>();
        engine::SceneObject& restart = *runtime.find("Canvas/PanelRestart");
        bool jumped = false, crossed = false, airborneAtLine = false, everLost = false;
        double crossedAt = 0.0;
        while (clock < 120.0 && (!crossed || clock < crossedAt + 20.0)) {
            const float z = player.transform().position().z;
            if (!jumped && z >= finishZ - kTakeOff) {
                buttons.add(
                    {clock + kDt, engine::ScriptedInput::Event::Kind::ButtonDown, 0, {}, "Jump"});
                buttons.add(
                    {clock + 0.12, engine::ScriptedInput::Event::Kind::ButtonUp, 0, {}, "Jump"});
                jumped = true;
            }
            runtime.frame(kDt);
            clock += kDt;
            if (!crossed && !finish.activeSelf()) {
                crossed = true;
                crossedAt = clock;
                airborneAtLine = !motor.isGrounded();
                finger.hold();
            }
            everLost = everLost || restart.activeSelf();
        }
        ASSERT_TRUE(crossed);
        EXPECT_TRUE(airborneAtLine);
        EXPECT_TRUE(runtime.find("Canvas/PanelContinue")->activeSelf() ||
                    runtime.find("Canvas/PanelRateUs")->activeSelf());
        EXPECT_FALSE(everLost);
        for (const char* name : {"Player", "Runner1", "Runner2", "Runner3"}) {
            const Vec3 at = runtime.find(name)->get<engine::RigidBody>()->position();
            if (at.z > finishZ) {
                EXPECT_GT(at.y, -0.5f) << name << " fell beyond the finish";
            }
        }
    }
}

}  // namespace
}  // namespace crown::test

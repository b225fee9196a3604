// Every level of the real game played with the Jump button pressed on the
// plain ground, in a speed zone and at a push pad:
// every runner jumps, since every driver reads the one button, and every one
// lands and runs on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "app/GameSession.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/RigidBody.h"
#include "game/autopilot/Autopilot.h"
#include "support/QuietSession.h"

namespace crown::test {
namespace {

using engine::ScriptedInput;
using engine::Vec3;

TEST(JumpingRace, SLOW_TheAutopilotWinsEveryLevelAndNoComputerRunnerIsStranded) {
    for (int level = 1; level <= 11; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        app::GameSession session(quietSession(7));
        ScriptedInput jumps;
        engine::Runtime& runtime = session.runtime();
        game::Autopilot pilot(runtime, game::Autopilot::Skill::Strong, &jumps);
        session.input().setBackend(&pilot);
        runtime.loadScene(level);
        double clock = 0.02;
        runtime.frame(0.02f);
        // Where the player presses: 6 s in, on the ground, then from the
        // middle of the first speed zone and of the first push pad on (a
        // jump further on can fly into a pendulum, a fair loss).
        std::vector<float> pressAt;
        for (const char* tag : {"speedObstacle", "jumpObstacle"}) {
            std::vector<float> zs;
            for (engine::SceneObject* o : runtime.objects())
                if (o->compareTag(tag)) zs.push_back(o->transform().position().z);
            if (!zs.empty()) pressAt.push_back(*std::min_element(zs.begin(), zs.end()));
        }
        std::sort(pressAt.begin(), pressAt.end());
        auto press = [&] {
            jumps.add({clock + 0.02, ScriptedInput::Event::Kind::ButtonDown, 0, {}, "Jump"});
            jumps.add({clock + 0.12, ScriptedInput::Event::Kind::ButtonUp, 0, {}, "Jump"});
        };
        engine::RigidBody& player = *runtime.find("Player")->get<engine::RigidBody>();
        const char* panels[] = {"Canvas/PanelContinue", "Canvas/PanelRateUs"};
        auto won = [&] {
            return std::any_of(std::begin(panels), std::end(panels),
                               [&](const char* path) { return runtime.find(path)->activeSelf(); });
        };
        // Each computer runner's last two seconds of positions.
        std::vector<std::pair<const char*, std::deque<Vec3>>> trail;
        for (const char* name : {"Runner1", "Runner2", "Runner3"}) trail.push_back({name, {}});
        bool lost = false, pressedOnGround = false;
        size_t next = 0;
        for (int frame = 0; frame < 3000 && !won(); ++frame) {
            if (!pressedOnGround && clock >= 6.0) press(), pressedOnGround = true;
            // Running straight: a jump while steering round a pad would carry
            // the player off the track, which is a fair loss.
            if (next < pressAt.size() && player.position().z >= pressAt[next] &&
                std::abs(player.velocity().x) < 0.5f)
                press(), ++next;
            runtime.frame(0.02f);
            clock += 0.02;
            lost = lost || runtime.find("Canvas/PanelRestart")->activeSelf();
            for (auto& [name, positions] : trail) {
                positions.push_back(runtime.find(name)->get<engine::RigidBody>()->position());
                if (positions.size() > 100) positions.pop_front();
            }
        }
        EXPECT_EQ(next, pressAt.size());
        EXPECT_TRUE(won());
        EXPECT_FALSE(lost);
        // A computer runner left standing where it landed would not move. One a
        // sweeper knocked off a bridge is out of the race: it lies on the floor
        // under the course and does not fall on.
        for (auto& [name, before] : trail) {
            const Vec3 now = runtime.find(name)->get<engine::RigidBody>()->position();
            if (now.y < -1.0f) {
                EXPECT_GT(now.y, -18.0f) << name << " fell through the floor";
                EXPECT_NEAR(now.y, before.front().y, 0.01f) << name << " is still falling";
                continue;
            }
            EXPECT_GT(glm::length(Vec3(now.x - before.front().x, 0.0f, now.z - before.front().z)),
                      2.0f)
                << name << " moved too little in the last two seconds";
        }
    }
}

}  // namespace
}  // namespace crown::test

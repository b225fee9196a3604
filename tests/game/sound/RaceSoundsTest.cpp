// The sounds a race asks for, and when, heard by a recording player: the real
// level 2 played by the autopilot with a jump pressed on the way, on to the
// next level through the continue panel and its interstitial.
#include "game/sound/RaceSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ButtonClick.h"
#include "app/GameSession.h"
#include "engine/core/AppLoop.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/RigidBody.h"
#include "engine/services/SoundPlayer.h"
#include "game/autopilot/Autopilot.h"
#include "game/character/CharacterMotor.h"
#include "game/common/Cues.h"
#include "game/obstacles/obstacleShooter.h"
#include "game/race/managerScript.h"
#include "game/sound/MutePreference.h"
#include "game/sound/SoundNames.h"
#include "support/QuietSession.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using namespace crown::engine;
namespace sounds = game::sounds;
constexpr float kDt = 1.0f / 60.0f;

app::SessionSettings soundSession(SoundPlayer* sound) {
    app::SessionSettings settings = quietSession(2);
    settings.ads.manualClock = true;
    settings.ads.autoCloseSeconds = 1.0;
    settings.sound = sound;
    return settings;
}

std::vector<double> timesOf(const RecordingSoundPlayer& sound, std::string_view name,
                            double from = 0.0, double to = 1e9) {
    std::vector<double> times;
    for (auto& r : sound.requests())
        if (r.name == name && r.at >= from && r.at < to) times.push_back(r.at);
    return times;
}

template <class T>
T* findComponent(Runtime& runtime) {
    for (SceneObject* o : runtime.objects())
        if (T* c = o->get<T>()) return c;
    return nullptr;
}

bool among(double t, const std::vector<double>& moments) {
    for (double m : moments)
        if (std::abs(t - m) < 1e-6) return true;
    return false;
}

// What the race did, watched frame by frame beside the sounds.
struct RaceWatch {
    double jumpPressedAt = 6.0;
    double clickAt = -1.0, winAt = -1.0, nextLevelAt = -1.0;
    std::vector<double> leaderChanges, padEntries;
    std::vector<float> shooterDelays;
    double groundRun = 0.0;  // metres the player ran on the ground from 4 to 18 s
};

class RaceSoundsTest : public ::testing::Test {
protected:
    RaceSoundsTest() : session(soundSession(&sound)) {
        sound.setClock([this] { return session.runtime().time().time(); });
    }
    RecordingSoundPlayer sound;
    app::GameSession session;
};

TEST_F(RaceSoundsTest, AScriptedRaceAsksForEachSoundAtItsMoment) {
    Runtime& runtime = session.runtime();
    RaceWatch watch;
    session.log().addSink([&](const LogRecord& line) {
        if (line.text == " jump obstacle entered")
            watch.padEntries.push_back(runtime.time().time());
    });
    auto script = ScriptedInput::fromJson(nlohmann::json::parse(R"({"events":[
        {"t": 6.0, "button": "Jump", "action": "down"},
        {"t": 6.1, "button": "Jump", "action": "up"}]})"));
    ASSERT_TRUE(script) << script.error().text();
    game::Autopilot pilot(runtime, game::Autopilot::Skill::Strong, &*script);
    session.input().setBackend(&pilot);
    AppLoop loop(runtime);
    runtime.loadScene(2);
    // Every cue of level 2 with what it was about: a runner, a ball or a text.
    std::map<std::string, std::set<std::string>> about;
    auto listening = runtime.cues().subscribe([&](const Cue& cue) {
        if (runtime.activeBuildIndex() != 2) return;
        const SceneObject* o = cue.object;
        about[std::string(cue.kind)].insert(!o                               ? "nothing"
                                            : o->get<game::CharacterMotor>() ? "runner"
                                                                             : o->name());
    });

    int leader = -1;
    Vec3 last(0.0f);
    while (runtime.time().time() < 60.0) {
        loop.turn(kDt);
        const double t = runtime.time().time();
        if (runtime.activeBuildIndex() == 3) {
            if (watch.nextLevelAt < 0.0) watch.nextLevelAt = t;
            if (t > watch.nextLevelAt + 3.5) break;
            continue;
        }
        if (auto* standings = findComponent<game::managerScript>(runtime)) {
            if (leader >= 0 && standings->leader() != leader) watch.leaderChanges.push_back(t);
            leader = standings->leader();
        }
        if (watch.shooterDelays.empty())
            for (SceneObject* o : runtime.objects())
                if (auto* shooter = o->get<game::obstacleShooter>())
                    watch.shooterDelays.push_back(shooter->delay);
        SceneObject* player = runtime.findWithTag("Player");
        const Vec3 at = player->transform().position();
        if (t > 4.0 && t < 18.0 && player->get<game::CharacterMotor>()->isGrounded())
            watch.groundRun += glm::length(Vec2(at.x - last.x, at.z - last.z));
        last = at;
        SceneObject* panel = runtime.find("Canvas/PanelContinue");
        if (panel->activeSelf() && watch.winAt < 0.0) watch.winAt = t;
        if (watch.winAt > 0.0 && watch.clickAt < 0.0 && t >= watch.winAt + 0.5) {
            ASSERT_EQ(app::clickButton(runtime, "Canvas/PanelContinue/Button"), "");
            watch.clickAt = t;
        }
    }
    session.input().setBackend(nullptr);
    ASSERT_GT(watch.nextLevelAt, 0.0) << "the level was not won and left";

    // Each source raised its cue about what it concerns.
    namespace cues = game::cues;
    const std::set<std::string> runner{"runner"};
    EXPECT_EQ(about[cues::kCountdown], std::set<std::string>{"StartText"});
    EXPECT_EQ(about[cues::kGo], std::set<std::string>{"StartText"});
    EXPECT_EQ(about[cues::kThrow], std::set<std::string>{"Ball"});
    for (const char* kind :
         {cues::kFootstep, cues::kJump, cues::kSpeedUp, cues::kFinish, cues::kWin})
        EXPECT_EQ(about[kind], runner) << kind;
    // Whether a ball or a pad catches someone, or the lead changes, depends on
    // the race; whom the cue is about does not.
    for (const char* kind : {cues::kLaunch, cues::kHit, cues::kLead})
        EXPECT_TRUE(!about.contains(kind) || about[kind] == runner) << kind;

    // The countdown: a beep at 3, 2 and 1 and GO, one second apart from the
    // level's first frame, again in the next level once the interstitial closed.
    for (double start : {double(kDt), watch.clickAt + kDt}) {
        const auto beeps = timesOf(sound, sounds::kCountdown, start - 1e-6, start + 3.5);
        const auto go = timesOf(sound, sounds::kGo, start - 1e-6, start + 3.5);
        ASSERT_EQ(beeps.size(), 3u) << "from " << start;
        ASSERT_EQ(go.size(), 1u) << "from " << start;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(beeps[i], start + i, 1e-3);
        EXPECT_NEAR(go[0], start + 3.0, 1e-3);
    }

    // Footsteps only after GO, one per stride of ground run.
    const auto steps = timesOf(sound, sounds::kFootstep, 0.0, watch.winAt);
    ASSERT_FALSE(steps.empty());
    EXPECT_GE(steps.front(), 3.0);
    const double counted = double(timesOf(sound, sounds::kFootstep, 4.0, 18.0).size());
    EXPECT_NEAR(counted, watch.groundRun / 1.3, 0.1 * counted) << watch.groundRun << " m";

    // The jump as the runner leaves the ground after the press.
    const auto jumps = timesOf(sound, sounds::kJump);
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_GE(jumps[0], watch.jumpPressedAt);
    EXPECT_LT(jumps[0], watch.jumpPressedAt + 0.1);

    // Throws come on the throwers' own beat: a whole number of their delays
    // after the level's first frame.
    ASSERT_EQ(watch.shooterDelays.size(), 2u);
    const auto throws = timesOf(sound, sounds::kThrow, 0.0, watch.clickAt);
    ASSERT_GE(throws.size(), 4u);
    for (double t : throws) {
        bool onBeat = false;
        for (float delay : watch.shooterDelays) {
            const double beats = (t - kDt) / delay;
            onBeat = onBeat || std::abs(beats - std::round(beats)) * delay < 0.03;
        }
        EXPECT_TRUE(onBeat) << "throw at " << t;
    }

    // A launch is a push pad throwing a ragdoll, heard in the frame it happens.
    for (double t : timesOf(sound, sounds::kLaunch)) EXPECT_TRUE(among(t, watch.padEntries)) << t;
    // The crown chimes when the lead changes hands, not more than once in 0.6 s.
    const auto crowns = timesOf(sound, sounds::kCrown, 0.0, watch.clickAt);
    for (double t : crowns) EXPECT_TRUE(among(t, watch.leaderChanges)) << t;
    double chimed = -1e9;
    for (double t : watch.leaderChanges) {
        if (t >= watch.clickAt || t - chimed < 0.6) continue;
        EXPECT_TRUE(among(t, crowns)) << "no chime for the change at " << t;
        chimed = t;
    }

    // The win sting with the continue panel, the click with the button; no
    // loss, and nothing while the interstitial holds the game.
    EXPECT_EQ(timesOf(sound, sounds::kWin), std::vector<double>{watch.winAt});
    EXPECT_EQ(timesOf(sound, sounds::kClick), std::vector<double>{watch.clickAt});
    EXPECT_TRUE(timesOf(sound, sounds::kLose).empty());
    // Game time stands still under the ad: whatever it asked for would carry the click's time.
    for (auto& r : sound.requests()) {
        if (r.at == watch.clickAt) {
            EXPECT_EQ(r.name, sounds::kClick);
        }
    }
}

TEST_F(RaceSoundsTest, FallingIntoALosingZoneSoundsTheLoseStingWithTheRestartPanel) {
    Runtime& runtime = session.runtime();
    runtime.loadScene(1);
    runtime.frame(kDt);
    SceneObject* player = runtime.find("Player");
    SceneObject* panel = runtime.find("Canvas/PanelRestart");
    SceneObject* lost = runtime.find("LostZones/LostBelow");
    ASSERT_TRUE(player && panel && lost);
    player->get<RigidBody>()->setPosition(lost->transform().position() + Vec3(0, 0.5f, 0));
    for (int f = 0; f < 180 && !panel->activeSelf(); ++f) runtime.frame(kDt);
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_EQ(timesOf(sound, sounds::kLose), std::vector<double>{runtime.time().time()});
    EXPECT_TRUE(timesOf(sound, sounds::kWin).empty());
}

// Each cue is heard as its clip: the player's own steps and jumps only, those
// of distant things quieter, one crown chime for a quick swap of the lead.
TEST(RaceSoundsCues, EachCuePlaysItsClip) {
    TestWorld world;
    SceneObject& player = world.create("Player", Vec3(0, 0, 0));
    player.setTag("Player");
    SceneObject& other = world.create("Runner1", Vec3(1, 0, 0));
    other.setTag("runner");
    RecordingSoundPlayer sound;
    game::RaceSounds sounds(world.runtime, sound);
    world.frames(1);  // a running game: a paused one makes no sounds

    struct Case {
        const char* cue;
        SceneObject* about;
        Vec3 at;
        float amount;
        const char* clip;  // null: no sound
        float volume;
    };
    const Vec3 near(2, 0, 0), far(0, 0, 100);
    const Case cases[] = {
        {game::cues::kCountdown, nullptr, far, 3, sounds::kCountdown, 1.0f},
        {game::cues::kGo, nullptr, far, 0, sounds::kGo, 1.0f},
        {game::cues::kFootstep, &player, near, 7, sounds::kFootstep, 0.8f},
        {game::cues::kFootstep, &other, near, 7, nullptr, 0},
        {game::cues::kJump, &other, near, 0, nullptr, 0},
        {game::cues::kJump, &player, near, 0, sounds::kJump, 1.0f},
        {game::cues::kLaunch, &other, near, 0, sounds::kLaunch, 1.0f},
        {game::cues::kThrow, nullptr, far, 0, sounds::kThrow, 0.15f},
        {game::cues::kHit, &other, near, 6, sounds::kHit, 1.0f},
        {game::cues::kHit, &other, far, 6, sounds::kHit, 0.15f},
        {game::cues::kKnockDown, &other, near, 300, sounds::kHit, 1.0f},
        {game::cues::kLead, &other, near, 0, sounds::kCrown, 1.0f},
        {game::cues::kLead, &player, near, 0, nullptr, 0},  // 0 s after the last chime
        {game::cues::kSpeedUp, &player, near, 0, sounds::kSpeed, 1.0f},
        {game::cues::kSpeedUp, &other, near, 0, nullptr, 0},
        {game::cues::kFinish, &player, near, 0, sounds::kFinish, 1.0f},
        {game::cues::kFinish, &other, far, 0, sounds::kFinish, 0.15f},
        {game::cues::kWin, &player, near, 0, sounds::kWin, 1.0f},
        {game::cues::kLose, &other, far, 0, sounds::kLose, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cue) + (c.about ? " about " + c.about->name() : ""));
        const size_t before = sound.requests().size();
        world.runtime.cues().raise({c.cue, c.at, c.about, c.amount});
        if (!c.clip) {
            EXPECT_EQ(sound.requests().size(), before);
            continue;
        }
        ASSERT_EQ(sound.requests().size(), before + 1);
        EXPECT_EQ(sound.requests().back().name, c.clip);
        EXPECT_NEAR(sound.requests().back().volume, c.volume, 1e-4);
    }
}

// The mute choice has its own key: any stored value but 0 mutes, and neither
// reading nor writing it touches the progress or where the start scene routes.
TEST(MutePreference, IsItsOwnKeyBesideTheProgress) {
    struct Case {
        const char* stored;
        bool muted;
    };
    for (Case c : {Case{"", false}, Case{R"(, "soundMuted": 0)", false},
                   Case{R"(, "soundMuted": 1)", true}, Case{R"(, "soundMuted": -7)", true}}) {
        SCOPED_TRACE(c.stored);
        TempAssets scratch;
        const auto file = scratch.dir() / "prefs.json";
        std::ofstream(file) << R"({"levelReached": 3)" << c.stored << "}";
        RecordingSoundPlayer sound;
        app::SessionSettings settings = soundSession(&sound);
        settings.prefs = app::SessionSettings::Prefs::File;
        settings.prefsFile = file;
        app::GameSession session(settings);
        session.restoreMute();
        EXPECT_EQ(sound.muted(), c.muted);
        session.runtime().loadScene(0);
        for (int f = 0; f < 3; ++f) session.runtime().frame(kDt);
        EXPECT_EQ(session.runtime().activeBuildIndex(), 4);

        session.setMuted(!c.muted);
        EXPECT_EQ(sound.muted(), !c.muted);
        auto stored = nlohmann::json::parse(std::ifstream(file));
        EXPECT_EQ(stored["levelReached"], 3);
        EXPECT_EQ(stored[game::kSoundMutedKey], c.muted ? 0 : 1);
    }
}

}  // namespace
}  // namespace crown::test

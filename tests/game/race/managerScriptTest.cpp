/*
 * Checks how managerScript picks the leading runner and switches the crowns, frame by frame. The
 * Standings fixture builds a finish line, runners and crowns; a test places the runners, runs a
 * frame, and reads back the crown flags, the leader and the lead cues. The leader carries over
 * between frames, so the frames of a case depend on their order. Other tests resume the checkRanks
 * coroutine by hand and feed the manager incomplete references, which must give one warning and
 * leave the crowns untouched.
 */
#include "game/race/managerScript.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/Cues.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using game::managerScript;

constexpr float kFinishZ = 100.0f;

// A finish line, runners and crowns; the runners stand at the given z.
struct Standings {
    // Crowns beyond the end of crownsOn start active, so the default empty list switches them all
    // on.
    explicit Standings(int count = 4, std::vector<bool> crownsOn = {}) {
        finish = &world.create("finish", Vec3(0, 0, kFinishZ));
        auto& o = world.create("manager");
        manager = &o.add<managerScript>();
        manager->finishLine = finish->ref(&finish->transform());
        for (int i = 0; i < count; ++i) {
            auto& runner = world.create("runner" + std::to_string(i), Vec3(float(i), 0, 0));
            auto& crown = world.create("crown" + std::to_string(i));
            crown.setActive(i < int(crownsOn.size()) ? bool(crownsOn[i]) : true);
            runners.push_back(&runner);
            crowns.push_back(&crown);
            manager->runners.push_back(runner.ref(&runner.transform()));
            manager->crowns.push_back(crown.ref());
        }
    }
    // Changes z alone, so the runners keep their separate x. The manager notices at the next
    // frame.
    void place(const std::vector<float>& z) {
        for (size_t i = 0; i < z.size(); ++i) {
            Vec3 p = runners[i]->transform().position();
            runners[i]->transform().setPosition(Vec3(p.x, p.y, z[i]));
        }
    }
    // Gives one digit per crown, runner 0 first: "1010" means crowns 0 and 2 are on.
    std::string crownsOn() const {
        std::string s;
        for (auto* c : crowns) s += c->activeSelf() ? '1' : '0';
        return s;
    }

    TestWorld world;
    SceneObject* finish = nullptr;
    managerScript* manager = nullptr;
    std::vector<SceneObject*> runners;
    std::vector<SceneObject*> crowns;
};

struct Frame {
    std::vector<float> z;  // runner positions before the frame
    std::string crowns;    // active flags after it, runner 0 first
    int leader;
};
// An empty crownsOn starts with every crown on, which is why several first frames also check that
// crowns get switched off.
struct CrownCase {
    const char* name;
    int runners;
    std::vector<bool> crownsOn;
    std::vector<Frame> frames;
};

class CrownHandover : public testing::TestWithParam<CrownCase> {};

TEST_P(CrownHandover, FollowsTheScanFrameByFrame) {
    const CrownCase& c = GetParam();
    Standings s(c.runners, c.crownsOn);
    std::vector<const SceneObject*> leads;
    auto listening = s.world.runtime.cues().subscribe([&](const Cue& cue) {
        if (std::string_view(cue.kind) == game::cues::kLead) leads.push_back(cue.object);
    });
    // The manager starts with runner 0 in the lead, so a first frame that keeps 0 there must send
    // no lead cue.
    int leader = 0;
    for (size_t f = 0; f < c.frames.size(); ++f) {
        s.place(c.frames[f].z);
        // Cleared just before the frame runs, so that leads holds the cues of this frame alone.
        leads.clear();
        s.world.frames(1);
        EXPECT_EQ(s.crownsOn(), c.frames[f].crowns) << "frame " << f;
        EXPECT_EQ(s.manager->leader(), c.frames[f].leader) << "frame " << f;
        // One lead cue, about the new leader, in a frame that changes the lead.
        std::vector<const SceneObject*> expected;
        if (c.frames[f].leader != leader) expected.push_back(s.runners[c.frames[f].leader]);
        EXPECT_EQ(leads, expected) << "frame " << f;
        leader = c.frames[f].leader;
    }
}

// The expected flags fit one scan over entries 0 to 3 that compares each runner with the leader
// from the start of the frame. A nearer runner gets its crown and the lead; another runner loses
// its crown unless it is the leader at that moment. With z = 10, 30, 20, 5, runners 1 and 2 both
// beat runner 0, so crowns 0, 1 and 2 are on and 2 leads. Distance to the finish is signed: 100 -
// 120 = -20 beats 100 - 90 = 10.
INSTANTIATE_TEST_SUITE_P(
    Standings, CrownHandover,
    testing::Values(
        CrownCase{"TieKeepsTheLeader", 4, {}, {{{10, 10, 5, 10}, "1000", 0}}},
        CrownCase{"LeadToALowerIndexSwitchesBothAtOnce",
                  4,
                  {},
                  {{{10, 5, 50, 5}, "1010", 2},
                   {{10, 5, 50, 5}, "0010", 2},
                   {{60, 5, 50, 5}, "1000", 0}}},
        CrownCase{
            "LeadToAHigherIndexLeavesTheOldCrownOnForAFrame",
            4,
            {true, false, false, false},
            {{{10, 5, 5, 5}, "1000", 0}, {{10, 5, 5, 40}, "1001", 3}, {{10, 5, 5, 40}, "0001", 3}}},
        // Runners 1 and 2 both pass runner 0 in one frame; 2 takes the lead
        // although 1 is nearer, and hands it to 1 in the next frame.
        CrownCase{"SeveralOvertakingInOneFrame",
                  4,
                  {},
                  {{{10, 30, 20, 5}, "1110", 2}, {{10, 30, 20, 5}, "0100", 1}}},
        CrownCase{"AHiddenLeaderCrownStaysHiddenUntilTheLeadComesBack",
                  4,
                  {false, true, true, true},
                  {{{50, 10, 10, 10}, "0000", 0},
                   {{50, 60, 10, 10}, "0100", 1},
                   {{70, 60, 10, 10}, "1000", 0}}},
        CrownCase{"AFifthEntryIsNeverReadOrSwitched",
                  5,
                  {true, true, true, true, false},
                  {{{10, 5, 5, 5, 99}, "10000", 0}, {{10, 20, 5, 5, 99}, "11000", 1}}},
        CrownCase{"APassedFinishLineCountsAsFurtherAhead", 4, {}, {{{90, 120, 5, 5}, "1100", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Standings, GameStateIsPlayingFromTheFirstFrameWhateverTheSetting) {
    for (bool playing : {false, true}) {
        Standings s;
        s.manager->playing = playing;
        EXPECT_EQ(s.manager->actualGame, managerScript::GameState::countDown);
        s.world.frames(1);
        EXPECT_EQ(s.manager->actualGame, managerScript::GameState::playing);
        // Pins the number behind the enumerator, so reordering the states would fail here.
        EXPECT_EQ(int(s.manager->actualGame), 1);
    }
}

TEST(Standings, CheckRanksEndsOnceNotPlayingAndOtherwiseWaitsInTenthsOfASecond) {
    Standings s;
    // Moves the clock on first, so that the waits below are measured from the current time and not
    // from zero.
    s.world.frames(3);
    // Stands in for the scheduler: the promise gets its runtime before the body runs, and the
    // result is how long the routine asks to sleep. The result means nothing once the routine is
    // done.
    auto resumeAfter = [&](Routine::Handle h) {
        h.promise().runtime = &s.world.runtime;
        h.resume();
        return h.promise().resumeAt - s.world.runtime.time().time();
    };

    s.manager->playing = false;
    Routine stopped = s.manager->checkRanks();
    // After release the test holds the bare handle and has to destroy the coroutine frame itself.
    Routine::Handle h = stopped.release();
    resumeAfter(h);
    EXPECT_TRUE(h.done());
    h.destroy();

    s.manager->playing = true;
    Routine waiting = s.manager->checkRanks();
    h = waiting.release();
    // Each resume finds the game still playing and asks for another 0.1 s, so the routine goes
    // round its loop without ending.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(resumeAfter(h), 0.1, 1e-6);
        EXPECT_FALSE(h.done());
    }
    s.manager->playing = false;
    // The routine is asleep when playing turns false; it notices at the next resume and ends
    // there.
    resumeAfter(h);
    EXPECT_TRUE(h.done());
    h.destroy();
}

// The function is a plain pointer, so the lambdas in the table cannot capture and get the fixture
// as an argument. The problem text must appear in the warning.
struct BrokenScene {
    const char* name;
    void (*breakIt)(Standings&);
    const char* problem;
};

class BrokenStandings : public testing::TestWithParam<BrokenScene> {};

TEST_P(BrokenStandings, WarnsOnceAndLeavesTheCrownsAlone) {
    Standings s;
    // The setup is damaged before the first frame, so the manager meets it when it starts.
    GetParam().breakIt(s);
    const std::string before = s.crownsOn();
    s.place({10, 50, 20, 30});
    // Runner 1 at z = 50 would take the lead in a working setup. Ten frames show that the crowns
    // stay as they were and that the warning is not repeated.
    s.world.frames(10);
    EXPECT_EQ(s.crownsOn(), before);
    ASSERT_EQ(s.world.warnings(), 1);
    EXPECT_NE(s.world.lines.back().text.find(GetParam().problem), std::string::npos)
        << s.world.lines.back().text;
    // The warning must also name the manager's object, so that it can be found in a scene.
    EXPECT_NE(s.world.lines.back().text.find("manager"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Standings, BrokenStandings,
    testing::Values(BrokenScene{"NoFinishLine", [](Standings& s) { s.manager->finishLine.reset(); },
                                "finishLine is not set"},
                    BrokenScene{"ThreeRunners", [](Standings& s) { s.manager->runners.pop_back(); },
                                "runners has 3 entries"},
                    BrokenScene{"ThreeCrowns", [](Standings& s) { s.manager->crowns.resize(3); },
                                "crowns has 3 entries"},
                    BrokenScene{
                        "DestroyedRunner",
                        [](Standings& s) { s.world.runtime.destroyImmediate(*s.runners[2]); },
                        "runner 2 is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crown::test

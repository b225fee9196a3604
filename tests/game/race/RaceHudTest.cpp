/*
 * Stages a race of four runners on a straight course and checks what RaceHud writes into the
 * progress bar. The standings component decides the leader, RaceHud reads it together with the
 * runners' positions, and the bar's badge, title and dots are the visible result. Tests move the
 * runners and run one frame at a time, because finishing order depends on what earlier frames saw.
 * Further cases cover a finish zone that switches off, the ordinal words and a missing bar.
 */
#include "game/race/RaceHud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ProgressBar.h"
#include "engine/view/Visual.h"
#include "game/race/managerScript.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using engine::ProgressBar;
using game::RaceHud;

// A straight course along z: the runners start at 0, checkpoints at 30 and
// 60, the finish line at 100; the player is runner 0.
struct StagedRace {
    explicit StagedRace(bool withBar = true) {
        auto& finish = world.create("finish", Vec3(0, 0, 100));
        auto& standings = world.create("standings");
        manager = &standings.add<game::managerScript>();
        manager->finishLine = finish.ref(&finish.transform());
        for (int i = 0; i < 4; ++i) {
            auto& runner = world.create("runner" + std::to_string(i), Vec3(float(i), 0, 0));
            runner.setTag(i == 0 ? "Player" : "runner");
            // A different red per runner lets a test match each dot to its runner by colour.
            runner.add<engine::Visual>().colour = Vec4(0.1f * float(i), 0, 0, 1);
            runners.push_back(&runner);
            manager->runners.push_back(runner.ref(&runner.transform()));
            auto& crown = world.create("crown" + std::to_string(i));
            manager->crowns.push_back(crown.ref());
        }
        auto& board = world.create("hud");
        bar = &board.add<ProgressBar>();
        hud = &board.add<RaceHud>();
        hud->standings = standings.ref(manager);
        // The bar exists either way and only the reference is left out, so a test without it can
        // still check that nothing was drawn.
        if (withBar) hud->bar = board.ref(bar);
        for (float z : {30.0f, 60.0f}) {
            auto& check = world.create("check", Vec3(0, 0, z));
            hud->checkpoints.push_back(check.ref(&check.transform()));
        }
        world.frames(1);  // the start line is where the runners stand at the first frame
    }
    // Entry i moves runner i, so z may be shorter than the list of runners but not longer. The
    // frame that follows lets the standings and the HUD see the new positions.
    void frameAt(const std::vector<float>& z) {
        for (size_t i = 0; i < z.size(); ++i)
            runners[i]->transform().setPosition(Vec3(float(i), 0, z[i]));
        world.frames(1);
    }

    TestWorld world;
    game::managerScript* manager = nullptr;
    ProgressBar* bar = nullptr;
    RaceHud* hud = nullptr;
    std::vector<SceneObject*> runners;
};

TEST(RaceHud, ShowsThePlayersPlaceAndADotPerRunnerAlongTheCourse) {
    StagedRace race;
    // Runner 1 at 60 is ahead of the player at 45, which gives second place. With the start at 0
    // and the finish at 100, progress is z / 100, so 45 becomes 0.45.
    race.frameAt({45, 60, 20, 5});
    EXPECT_EQ(race.hud->place(), 2);
    EXPECT_EQ(race.bar->badge, "2nd");
    EXPECT_EQ(race.bar->title, "Level " + std::to_string(race.world.runtime.activeBuildIndex()));
    ASSERT_EQ(race.bar->dots.size(), 4u);
    const std::vector<float> expected = {0.45f, 0.6f, 0.2f, 0.05f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(race.bar->dots[i].progress, expected[i], 1e-3f) << i;
        EXPECT_EQ(race.bar->dots[i].colour, Vec4(0.1f * float(i), 0, 0, 1)) << i;
        EXPECT_EQ(race.bar->dots[i].own, i == 0) << i;
        EXPECT_EQ(race.bar->dots[i].leading, i == 1) << i;  // the standings' leader
    }
    // Once over the line, the order of finishing holds, whoever runs on further.
    race.frameAt({80, 101, 30, 10});
    // Runner 1 crossed the line a frame earlier, at 101 against the player's 80. The player now
    // stands further on, at 103, and must still be second.
    race.frameAt({103, 101, 30, 10});
    EXPECT_EQ(race.bar->badge, "2nd");
    race.frameAt({110, 102, 100, 10});
    EXPECT_EQ(race.bar->badge, "2nd");
    // Runner 2 stands exactly on the line at 100, which is full progress.
    EXPECT_EQ(race.hud->progress()[2], 1.0f);
}

// The finish zone goes away at the first arrival, short of the finish line:
// that runner has won, whoever runs past it afterwards.
TEST(RaceHud, TheFirstArrivalAtTheFinishZoneWins) {
    StagedRace race;
    auto& zone = race.world.create("finishZone", Vec3(0, 0, 99));
    race.hud->finish = zone.ref();
    race.frameAt({98, 97, 90, 80});
    EXPECT_EQ(race.bar->badge, "1st");
    // Switching the zone off plays the part of an arrival. The player is furthest along at 98.5,
    // so the win goes to it although the line is at 100.
    zone.setActive(false);
    race.frameAt({98.5f, 97, 90, 80});
    race.frameAt({98.5f, 102, 101, 100});
    EXPECT_EQ(race.bar->badge, "1st");
}

// The numbers 11 to 13 take "th" in spite of their last digit, while 21 and 102 follow theirs
// again.
TEST(RaceHud, OrdinalsReadAsWords) {
    const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},
                                                 {4, "4th"},   {11, "11th"}, {12, "12th"},
                                                 {13, "13th"}, {21, "21st"}, {102, "102nd"}};
    for (auto [place, text] : cases) EXPECT_EQ(RaceHud::ordinal(place), text);
}

TEST(RaceHud, WithoutABarItWarnsOnceAndShowsNothing) {
    StagedRace race(/*withBar=*/false);
    race.frameAt({45, 60, 20, 5});
    // With the constructor's frame and the one in frameAt this makes four frames without a bar,
    // and still a single warning is allowed.
    race.world.frames(2);
    EXPECT_EQ(race.world.warnings(), 1);
    EXPECT_EQ(race.hud->place(), 0);
    EXPECT_TRUE(race.bar->dots.empty());
}

}  // namespace
}  // namespace crown::test

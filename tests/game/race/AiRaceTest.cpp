// Computer runners on real physics and animation, steered by their
// checkpoints from the start to the last one.
#include <gtest/gtest.h>

#include <string>

#include "game/character/CharacterRig.h"
#include "game/character/ThirdPersonUserControl.h"
#include "game/race/checkPointScript.h"
#include "game/race/navMeshScript.h"

namespace crown::test {
namespace {

using game::checkPointScript;
using game::navMeshScript;
using game::ThirdPersonUserControl;

TEST(AiRace, RunnersWaitForTheStartThenRunTheChainAndStopAfterTheLastCheckpoint) {
    CharacterRig rig;
    std::vector<Ref<Transform>> chain;
    for (int i = 0; i < 3; ++i) {
        // Zones are centred at z = -5, 5 and 15, each 14 wide and 1 deep, so a runner starting at
        // z = -15 meets them in chain order.
        auto& cp = rig.addZone("check" + std::to_string(i), "checkPoint",
                               Vec3(0, 1, -5.0f + 10.0f * float(i)), Vec3(14, 4, 1));
        cp.add<checkPointScript>();
        chain.push_back(cp.ref(&cp.transform()));
    }
    std::vector<navMeshScript*> runners;
    for (float x : {-3.0f, 3.0f}) {
        auto& driver = rig.addCharacter<ThirdPersonUserControl>("AI " + std::to_string(int(x)),
                                                                Vec3(x, 0, -15), "runner");
        auto& nav = driver.object().add<navMeshScript>();
        nav.targets = chain;
        // The first target may lie up to 1 to either side along x; later ones take their spread
        // from the checkpoints themselves.
        nav.accuracy = Vec2(1.0f, 0.0f);
        runners.push_back(&nav);
    }

    // After 2.9 s neither runner may have moved or advanced, so the start has to come later than
    // that.
    rig.world.seconds(2.9f, Time::kFixedStep);
    for (navMeshScript* n : runners) {
        EXPECT_NEAR(n->transform().position().z, -15.0f, 0.05f);
        EXPECT_EQ(n->currentIndex(), 0);
    }

    rig.world.seconds(15.0f, Time::kFixedStep);
    for (navMeshScript* n : runners) {
        EXPECT_TRUE(n->isFinished()) << n->object().name();
        // Finishing leaves the index on the last entry instead of moving it to 3, so isFinished is
        // needed to tell a runner still heading there from one that is done.
        EXPECT_EQ(n->currentIndex(), 2);
        const Vec3 p = n->transform().position();
        // Stopped just after touching the last checkpoint's volume.
        EXPECT_NEAR(p.z, 15.0f, 1.5f) << n->object().name();
        EXPECT_LT(std::abs(p.x), 7.0f) << n->object().name();
        EXPECT_EQ(n->get<ThirdPersonUserControl>()->inputed, Vec2(0.0f));
        // Standing: no further ground covered.
        const Vec3 before = p;
        // Time passes for the whole world here, so the second runner is measured a second later
        // than the first and must have stayed put meanwhile.
        rig.world.seconds(1.0f, Time::kFixedStep);
        EXPECT_LT(glm::distance(n->transform().position(), before), 0.05f) << n->object().name();
    }
}

}  // namespace
}  // namespace crown::test

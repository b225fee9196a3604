#include "engine/core/AppLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/ads/AdsSdk.h"

namespace crown::test {
namespace {

using namespace crown::engine;

// Counts what the frame loop gives it: steps, frames and routine wake-ups.
class Ticker : public Component {
public:
    int fixedUpdates = 0, updates = 0, wakeUps = 0;
    Routine wakeEverySecond() {
        while (true) {
            co_await waitSeconds(1.0f);
            ++wakeUps;
        }
    }

protected:
    void start() override { startRoutine(wakeEverySecond()); }
    void fixedUpdate() override { ++fixedUpdates; }
    void update() override { ++updates; }
};

// A shown interstitial holds every part of the game's frame until it closes
// on the ads' clock; the game goes on in the turn after.
TEST(AppLoop, AFullscreenAdHoldsTheGameUntilItCloses) {
    constexpr float kDt = 1.0f / 60.0f;
    AdsSdk ads(AdsSettings{.latencySeconds = 0.1, .autoCloseSeconds = 1.0, .manualClock = true});
    Runtime runtime(Services{.ads = &ads});
    AppLoop loop(runtime);
    Ticker& ticker = runtime.createObject("ticker").add<Ticker>();
    auto ad = ads.createInterstitial("unit");
    ad->loadAd({});
    while (!ad->isLoaded()) ASSERT_TRUE(loop.turn(kDt));
    ad->show();

    const double time = runtime.time().time();
    const int fixedUpdates = ticker.fixedUpdates, updates = ticker.updates;
    int held = 0;
    while (!loop.turn(kDt)) ++held;
    EXPECT_EQ(held, 60);
    EXPECT_EQ(loop.heldTurns(), 60);
    // The turn that ran the game again is the first after the close: one
    // frame's time, at most one physics step, one update.
    EXPECT_NEAR(runtime.time().time(), time + kDt, 1e-6);
    EXPECT_EQ(ticker.updates, updates + 1);
    EXPECT_LE(ticker.fixedUpdates, fixedUpdates + 1);
    EXPECT_EQ(loop.turns(), runtime.time().frameCount() + 60);

    // The routine's second is game time: the held second did not count.
    while (ticker.wakeUps == 0) ASSERT_TRUE(loop.turn(kDt));
    EXPECT_NEAR(runtime.time().time(), 1.0, 2 * kDt);
    EXPECT_GT(loop.turns(), 120);
}

}  // namespace
}  // namespace crown::test

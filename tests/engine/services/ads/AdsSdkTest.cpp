/*
 * Tests the ad service mostly on a manual clock, where the tests move time themselves with
 * advance(). A Journal subscribes to an ad before its load and turns the notifications into lines;
 * take() empties it, so each check sees only what was reported since the one before. After a show
 * or a close on that clock the tests advance, by 0.0 if no time should pass, before they read the
 * journal. The last test runs on the real clock and polls instead.
 */
#include "engine/services/ads/AdsSdk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace crown::engine {
namespace {

AdsSettings manual(AdsSettings s = {}) {
    s.manualClock = true;
    return s;
}

// Records every notification of an ad as a short line, from whichever thread.
class Journal {
public:
    void watch(Ad& ad) {
        add(ad.onAdLoaded, "loaded");
        keep_.push_back(ad.onAdFailedToLoad.subscribe(
            [this](const AdSender&, const AdFailedToLoadEventArgs& e) {
                note("failed: " + e.message);
            }));
        add(ad.onAdOpening, "opening");
        add(ad.onAdClosed, "closed");
        add(ad.onAdLeavingApplication, "left");
    }
    void watch(RewardBasedVideoAd& ad) {
        // The cast picks the overload for the common events; without it this overload would call
        // itself without end.
        watch(static_cast<Ad&>(ad));
        add(ad.onAdStarted, "started");
        keep_.push_back(ad.onAdRewarded.subscribe([this](const AdSender&, const Reward& r) {
            note("rewarded " + r.type + " " + std::to_string(r.amount));
        }));
    }
    // Swaps the lines out under the lock, so one noted meanwhile by the worker lands in this batch
    // or the next, never in both or neither.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }
    // Means something only after setSdk(): without an SDK, note() skips the thread check and this
    // stays true.
    bool allOnWorker() const { return !offWorker_; }
    void setSdk(const AdsSdk* sdk) { sdk_ = sdk; }

private:
    void add(AdEvent<AdEventArgs>& event, std::string what) {
        keep_.push_back(
            event.subscribe([this, what](const AdSender&, const AdEventArgs&) { note(what); }));
    }
    void note(std::string line) {
        // sdk_ is read without the lock, so setSdk() has to come before the first load. The flag
        // is never reset: one notification off the worker is enough to fail.
        if (sdk_ && !sdk_->onWorkerThread()) offWorker_ = true;
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::atomic<bool> offWorker_{false};
    const AdsSdk* sdk_ = nullptr;
    // Declared last and so destroyed first: the subscriptions go before the mutex and the lines
    // that their handlers use.
    std::vector<AdSubscription> keep_;
};

using Lines = std::vector<std::string>;

TEST(AdsSdk, LoadReportsAfterTheLatencyWithTheOutcomeOfTheSettings) {
    struct Case {
        const char* name;
        AdsSettings settings;
        std::string adUnitId;
        std::string expected;
    };
    const Case cases[] = {
        {"filled", manual(), "unit-1", "loaded"},
        {"offline", manual({.offline = true}), "unit-1", "failed: Network error"},
        {"offline beats an empty id", manual({.offline = true}), "", "failed: Network error"},
        {"empty id", manual(), "", "failed: Ad unit id is empty"},
        {"no fill", manual({.fillRate = 0.0}), "unit-1", "failed: No fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsSdk sdk(c.settings);
        Journal journal;
        journal.setSdk(&sdk);
        auto ad = sdk.createInterstitial(c.adUnitId);
        journal.watch(*ad);
        ad->loadAd(AdRequest{});
        EXPECT_EQ(ad->state(), AdState::Loading);
        // The load takes 0.5 s: at 0.49 nothing may have come, and the next 0.01 brings exactly
        // one line.
        sdk.advance(0.49);
        EXPECT_TRUE(journal.take().empty());
        sdk.advance(0.01);
        EXPECT_EQ(journal.take(), Lines{c.expected});
        EXPECT_EQ(ad->isLoaded(), c.expected == "loaded");
        EXPECT_TRUE(journal.allOnWorker());
    }
}

TEST(AdsSdk, ADestroyedOrReloadedAdNeverReportsTheLoadItHadUnderWay) {
    AdsSdk sdk(manual());
    Journal journal;
    auto destroyed = sdk.createBanner("b", AdSize::FullWidth, AdPosition::Bottom);
    auto reloaded = sdk.createInterstitial("i");
    journal.watch(*destroyed);
    journal.watch(*reloaded);
    destroyed->loadAd({});
    reloaded->loadAd({});
    sdk.advance(0.3);
    destroyed->destroy();
    // The new load starts over at 0.3, so it is due at 0.8. The first ones were due at 0.5, and
    // the check at 0.6 finds neither; the one line at 0.8 is the reloaded ad's.
    reloaded->loadAd({});
    sdk.advance(0.3);
    EXPECT_TRUE(journal.take().empty()) << "the first loads were due by now";
    sdk.advance(0.2);
    EXPECT_EQ(journal.take(), Lines{"loaded"});
    EXPECT_EQ(destroyed->state(), AdState::Destroyed);
    EXPECT_EQ(sdk.visibleBanner(), nullptr);
}

TEST(AdsSdk, AShownAdOpensAndClosesItselfAfterTheSetTimeAndIsThenSpent) {
    AdsSdk sdk(manual({.autoCloseSeconds = 2.0}));
    Journal journal;
    auto ad = sdk.createInterstitial("i");
    journal.watch(*ad);
    ad->show();  // not loaded yet: ignored
    ad->loadAd({});
    sdk.advance(0.5);
    EXPECT_EQ(journal.take(), Lines{"loaded"});
    ad->show();
    EXPECT_EQ(sdk.shownAd(), ad);
    // Passes no time but lets the SDK report what is already due. The 2 s until the close count
    // from here, as 1.9 and then 0.1, and the tap between does not restart them.
    sdk.advance(0.0);
    EXPECT_EQ(journal.take(), Lines{"opening"});
    ad->tapByUser();
    sdk.advance(1.9);
    EXPECT_EQ(journal.take(), Lines{"left"});
    sdk.advance(0.1);
    EXPECT_EQ(journal.take(), Lines{"closed"});
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_EQ(sdk.shownAd(), nullptr);
    ad->show();
    sdk.advance(5.0);
    EXPECT_TRUE(journal.take().empty());
}

// The next level replaces the slot of the ad its button just showed: the ad
// stays on screen, and reports, until it is closed.
TEST(AdsSdk, AShownAdOutlivesItsDestroyedHandleUntilItCloses) {
    AdsSdk sdk(manual({.autoCloseSeconds = 2.0}));
    Journal journal;
    auto ad = sdk.createInterstitial("i");
    journal.watch(*ad);
    ad->loadAd({});
    sdk.advance(0.5);
    ad->show();
    ad->destroy();
    // Watches the ad without keeping it alive. After the reset the test owns nothing, so only the
    // SDK can hold the ad until it closes.
    std::weak_ptr<InterstitialAd> handle = ad;
    ad.reset();
    sdk.advance(0.0);
    ASSERT_NE(sdk.shownAd(), nullptr);
    sdk.advance(2.0);
    EXPECT_EQ(journal.take(), (Lines{"loaded", "opening", "closed"}));
    EXPECT_EQ(sdk.shownAd(), nullptr);
    EXPECT_TRUE(handle.expired()) << "let go once closed";
}

TEST(AdsSdk, TheRewardedVideoIsSharedAndRewardsBeforeItClosesByTheUser) {
    AdsSdk sdk(manual({.rewardType = "gems", .rewardAmount = 2.5}));
    ASSERT_EQ(sdk.rewardBasedVideo(), sdk.rewardBasedVideo());
    auto& video = *sdk.rewardBasedVideo();
    EXPECT_TRUE(video.isVideo());
    Journal journal;
    journal.watch(video);
    video.loadAd({}, "");
    sdk.advance(0.5);
    EXPECT_EQ(journal.take(), Lines{"failed: Ad unit id is empty"});
    // A failed load does not spend the shared video: the same object loads again under another id.
    video.loadAd({}, "rv");
    sdk.advance(0.5);
    video.show();
    sdk.advance(10.0);  // no auto-close: it stays up
    video.closeByUser();
    sdk.advance(0.0);
    EXPECT_EQ(journal.take(),
              (Lines{"loaded", "opening", "started", "rewarded gems 2.500000", "closed"}));
}

TEST(AdsSdk, BannerHeightFollowsTheScreenHeight) {
    // Each limit belongs to the lower step: 400 still gives 32 and 720 still gives 50. 400.5 is
    // already over, so the height is not cut to a whole number first.
    const std::pair<float, float> cases[] = {
        {320.0f, 32.0f}, {400.0f, 32.0f}, {400.5f, 50.0f}, {720.0f, 50.0f}, {721.0f, 90.0f}};
    for (auto [screen, banner] : cases) EXPECT_EQ(AdsSdk::bannerHeightDp(screen), banner) << screen;
    EXPECT_EQ(AdsSdk(manual({.screenHeightDp = 1280.0f})).bannerHeightDp(), 90.0f);
}

TEST(AdsSdk, TheSameSeedReplaysTheSameFillsAtTheSetRate) {
    auto fills = [](std::uint64_t seed) {
        AdsSdk sdk(manual({.fillRate = 0.5, .seed = seed}));
        std::string pattern;
        for (int i = 0; i < 200; ++i) {
            auto ad = sdk.createInterstitial("i");
            ad->loadAd({});
            sdk.advance(0.5);
            pattern += ad->isLoaded() ? '1' : '0';
        }
        return pattern;
    };
    const std::string a = fills(7);
    EXPECT_EQ(a, fills(7));
    EXPECT_NE(a, fills(8));
    const auto filled = std::count(a.begin(), a.end(), '1');
    // Half of 200 is 100, with a standard deviation of about 7, so these bounds lie some four
    // deviations out. The seed is fixed, so the count does not change from run to run.
    EXPECT_GT(filled, 70);
    EXPECT_LT(filled, 130);
}

TEST(AdsSdk, BadSettingsAreNamedAndReplacedByDefaults) {
    // One bad field each. NaN fails every ordered comparison, so a plain check for below 0 or
    // above 1 would let it pass.
    const AdsSettings bad[] = {{.fillRate = 1.5},
                               {.fillRate = std::nan("")},
                               {.latencySeconds = -1.0},
                               {.autoCloseSeconds = INFINITY},
                               {.screenHeightDp = 0.0f}};
    for (const AdsSettings& s : bad) {
        EXPECT_FALSE(s.problem().empty());
        AdsSdk sdk(manual(s));
        EXPECT_TRUE(sdk.settings().problem().empty()) << s.problem();
    }
    EXPECT_EQ(AdsSettings{}.problem(), "");
}

// Real clock: the main thread keeps working while the worker raises.
TEST(AdsSdkThreaded, NotificationsArriveOnTheWorkerWhileTheMainThreadRuns) {
    AdsSdk sdk({.latencySeconds = 0.01, .autoCloseSeconds = 0.01});
    Journal journal;
    journal.setSdk(&sdk);
    auto ad = sdk.createInterstitial("i");
    journal.watch(*ad);
    ad->loadAd({});
    std::vector<std::string> seen;
    // Bounds the wait, so a notification that never comes fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        for (auto& line : journal.take()) seen.push_back(line);
        if (ad->isLoaded()) ad->show();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(seen, (Lines{"loaded", "opening", "closed"}));
    EXPECT_TRUE(journal.allOnWorker());
}

}  // namespace
}  // namespace crown::engine

/*
 * Drives the ad manager against a simulated ads SDK and judges it by the lines it logs, by its
 * static instance pointer and by the state of the ads in its slots. Most tests run in a TestWorld,
 * where a load completes only as frames and seconds are played, so a request must be followed by
 * some time before its ad can be shown. The threaded tests at the end build their own Runtime on
 * an SDK that raises on a thread of its own; they gather lines under a lock and wait for results
 * instead of playing a fixed time.
 */
#include "game/ads/AdManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "support/CodeScenes.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using game::AdManager;

// Leaves the ad unit ids at their defaults. A test that wants a working banner must set bn before
// the first frame, because that frame requests it.
AdManager& addManager(SceneObject& o) {
    auto& m = o.add<AdManager>();
    return m;
}

// Every level scene carries an ad manager with its ad unit ids set, as the
// game's levels do.
struct AdScenes {
    // The runtime is handed the address of scenes, so this object has to stay alive and in place
    // for as long as the world loads levels.
    explicit AdScenes(TestWorld& world) {
        // The level number is ignored: each load builds another manager with a child, which gives
        // the surviving manager a duplicate to deal with.
        scenes.build = [](Runtime& runtime, int) {
            SceneObject& root = runtime.createObject("Ads");
            runtime.createObject("Child", &root.transform());
            auto& m = root.add<AdManager>();
            m.bn = "banner-unit";
            m.inter_static = "static-unit";
            m.inter_video = "video-unit";
        };
        world.runtime.setSceneSource(&scenes);
    }
    CodeScenes scenes;
};

// Counts objects that carry a manager, so a duplicate whose object still exists is counted even if
// it never became the instance.
int managersAlive(const Runtime& runtime) {
    int n = 0;
    for (SceneObject* o : runtime.objects())
        if (o->get<AdManager>()) ++n;
    return n;
}

TEST(AdManager, TheFirstManagerLivesThroughEveryLoadAndRequestsTheOnlyBanner) {
    TestWorld world;
    AdScenes scenes(world);
    world.runtime.loadScene(1);
    world.frames(1);
    AdManager* first = AdManager::instance.get();
    ASSERT_NE(first, nullptr);
    // Level 3 comes twice, so that reloading the current level is covered as well as moving on to
    // another.
    for (int level : {2, 3, 3}) {
        world.runtime.loadScene(level);
        // A full second gives a banner wrongly requested by a copy the time to load and show up in
        // the counts below.
        world.seconds(1.0f);
        EXPECT_EQ(AdManager::instance.get(), first);
        EXPECT_EQ(managersAlive(world.runtime), 1);
        int children = 0;
        for (SceneObject* o : world.runtime.objects()) children += o->name() == "Child";
        EXPECT_EQ(children, 1) << "a copy goes with its children";
    }
    // One line for level 1 and one for each of the three later loads. The copies log this too, but
    // the banner is loaded once.
    EXPECT_EQ(world.count("AdManager Called"), 4);
    EXPECT_EQ(world.count("HandleAdLoaded event received"), 1);
    EXPECT_EQ(world.ads.visibleBanner(), first->bannerView);
    EXPECT_EQ(first->bannerView->adUnitId(), "banner-unit");
    EXPECT_EQ(first->bannerView->position(), AdPosition::Bottom);
}

TEST(AdManager, WhenTheInstanceIsDestroyedTheNextManagerTakesOverWithABannerOfItsOwn) {
    TestWorld world;
    auto& first = addManager(world.create("A"));
    world.frames(1);
    // Holding on to the first banner keeps its address from being reused, so the inequality below
    // really means that a second banner was made.
    auto firstBanner = first.bannerView;
    world.runtime.destroyImmediate(first.object());
    // Checked before another frame runs: the instance must read as empty as soon as its object is
    // destroyed, or the next manager would find the place taken.
    EXPECT_FALSE(AdManager::instance);
    auto& second = addManager(world.create("B"));
    world.frames(1);
    EXPECT_EQ(AdManager::instance.get(), &second);
    ASSERT_NE(second.bannerView, nullptr);
    EXPECT_NE(second.bannerView, firstBanner);
    EXPECT_EQ(world.count("AdManager Called"), 2);
}

TEST(AdManager, ARequestDestroysTheSlotsOldAdLoadingOrLoadedAndLoadsANewOne) {
    TestWorld world;
    auto& m = addManager(world.create("Ads"));
    m.inter_static = "s";
    m.inter_video = "v";
    world.frames(1);

    m.RequestInterstitial_Static();
    // Copied out of the slot, because the next request puts a new ad there and the old one's state
    // could no longer be read through it.
    auto loading = m.interstitial_static;
    m.RequestInterstitial_Static();
    EXPECT_EQ(loading->state(), AdState::Destroyed);

    m.RequestInterstitial_Video();
    world.seconds(1.0f);
    auto loadedNeverShown = m.interstitial_video;
    ASSERT_TRUE(loadedNeverShown->isLoaded());
    m.RequestInterstitial_Video();
    EXPECT_EQ(loadedNeverShown->state(), AdState::Destroyed);
    EXPECT_NE(m.interstitial_video, loadedNeverShown);
    EXPECT_EQ(m.interstitial_video->state(), AdState::Loading);
    // Three loads have completed after this: the second static one and the first video one in the
    // earlier second, and the second video one now.
    world.seconds(1.0f);
    EXPECT_TRUE(m.interstitial_static->isLoaded());
    EXPECT_TRUE(m.interstitial_video->isLoaded());
    // The superseded static load never reported: one line per surviving load.
    EXPECT_EQ(world.count("HandleInterstitialLoaded event received"), 3);
    // The slot, not the ad unit id ("s", "v"), makes an interstitial a video.
    EXPECT_FALSE(m.interstitial_static->isVideo());
    EXPECT_TRUE(m.interstitial_video->isVideo());
}

// Continue shows the video ad, and the next level's first frame replaces
// that slot while the ad is still up: it still reports opening and closed.
TEST(AdManager, AShownInterstitialReportsUntilItClosesThoughItsSlotIsReplaced) {
    TestWorld world;
    auto& m = addManager(world.create("Ads"));
    m.inter_video = "v";
    world.frames(1);
    m.RequestInterstitial_Video();
    world.seconds(1.0f);
    // The slot moves on to another ad below, so the test needs its own pointer to close the one on
    // screen.
    auto shown = m.interstitial_video;
    m.ShowInterstitial_Video();
    // The same call destroys an ad that is merely loaded, as the test above shows. One that is
    // already up must be left to run until it is closed.
    m.RequestInterstitial_Video();
    world.frames(1);
    shown->closeByUser();
    world.frames(1);
    EXPECT_EQ(world.count("HandleInterstitialOpened event received"), 1);
    EXPECT_EQ(world.count("HandleInterstitialClosed event received"), 1);
    // Closing also finishes off an ad that has lost its slot. One still in its slot stays at
    // Closed, which the first threaded test waits for.
    EXPECT_EQ(shown->state(), AdState::Destroyed);
}

TEST(AdManager, ShowingAnInterstitialThatIsNotLoadedOnlySaysSo) {
    TestWorld world;
    auto& m = addManager(world.create("Ads"));
    m.inter_static = "s";
    m.inter_video = "v";
    world.frames(1);
    m.ShowInterstitial_Video();  // never requested
    m.RequestInterstitial_Static();
    m.RequestInterstitial_Video();
    m.ShowInterstitial_Video();  // still loading
    m.ShowInterstitial_Static();
    // One line for the video never requested, one for the video still loading and one for the
    // static ad still loading.
    EXPECT_EQ(world.count("Interstitial is not ready yet"), 3);
    EXPECT_EQ(world.ads.shownAd(), nullptr);

    world.seconds(1.0f);
    m.ShowInterstitial_Video();
    EXPECT_EQ(world.ads.shownAd(), m.interstitial_video);
    world.frames(1);
    EXPECT_EQ(world.count("HandleInterstitialOpened event received"), 1);
    // Still three: the last show found a loaded ad and so had nothing to refuse.
    EXPECT_EQ(world.count("Interstitial is not ready yet"), 3);
}

// Calls the handlers directly and runs no frame, so neither the banner request nor a notification
// from the SDK can add a line. Clearing the lines before each case makes the count of one exact.
TEST(AdManager, EachHandlerWritesItsOneLine) {
    TestWorld world;
    auto& m = addManager(world.create("Ads"));
    const AdSender sender;
    const AdEventArgs none;
    const AdFailedToLoadEventArgs failed{"No fill"};
    // One handler call and the complete text it must log. The calls capture the manager and the
    // arguments by reference, so they are valid only inside this test.
    struct Case {
        std::function<void()> raise;
        std::string line;
    };
    const Case cases[] = {
        {[&] { m.HandleAdLoaded(sender, none); }, "HandleAdLoaded event received"},
        {[&] { m.HandleAdFailedToLoad(sender, failed); },
         "HandleFailedToReceiveAd event received with message: No fill"},
        {[&] { m.HandleAdOpened(sender, none); }, "HandleAdOpened event received"},
        {[&] { m.HandleAdClosed(sender, none); }, "HandleAdClosed event received"},
        {[&] { m.HandleAdLeftApplication(sender, none); },
         "HandleAdLeftApplication event received"},
        {[&] { m.HandleInterstitialLoaded(sender, none); },
         "HandleInterstitialLoaded event received"},
        {[&] { m.HandleInterstitialFailedToLoad(sender, failed); },
         "HandleInterstitialFailedToLoad event received with message: No fill"},
        {[&] { m.HandleInterstitialOpened(sender, none); },
         "HandleInterstitialOpened event received"},
        {[&] { m.HandleInterstitialClosed(sender, none); },
         "HandleInterstitialClosed event received"},
        {[&] { m.HandleInterstitialLeftApplication(sender, none); },
         "HandleInterstitialLeftApplication event received"},
        {[&] { m.HandleRewardBasedVideoLoaded(sender, none); },
         "HandleRewardBasedVideoLoaded event received"},
        {[&] { m.HandleRewardBasedVideoFailedToLoad(sender, failed); },
         "HandleRewardBasedVideoFailedToLoad event received with message: No fill"},
        {[&] { m.HandleRewardBasedVideoOpened(sender, none); },
         "HandleRewardBasedVideoOpened event received"},
        {[&] { m.HandleRewardBasedVideoStarted(sender, none); },
         "HandleRewardBasedVideoStarted event received"},
        {[&] { m.HandleRewardBasedVideoClosed(sender, none); },
         "HandleRewardBasedVideoClosed event received"},
        {[&] {
             // A whole amount is written without a decimal point, so 10.0 becomes 10.
             m.HandleRewardBasedVideoRewarded(sender, {"coins", 10.0});
         },
         "HandleRewardBasedVideoRewarded event received for 10 coins"},
        {[&] {
             // A fraction is kept as it is, with no padding zeros.
             m.HandleRewardBasedVideoRewarded(sender, {"coins", 2.5});
         },
         "HandleRewardBasedVideoRewarded event received for 2.5 coins"},
        {[&] {
             // An endless fraction is cut to 15 significant digits.
             m.HandleRewardBasedVideoRewarded(sender, {"gems", 1.0 / 3.0});
         },
         "HandleRewardBasedVideoRewarded event received for 0.333333333333333 gems"},
        {[&] {
             // A very large amount turns to exponent form instead of a long row of zeros.
             m.HandleRewardBasedVideoRewarded(sender, {"gems", 1e20});
         },
         "HandleRewardBasedVideoRewarded event received for 1e+20 gems"},
        {[&] {
             // A negative amount keeps its sign and is neither refused nor raised to zero.
             m.HandleRewardBasedVideoRewarded(sender, {"", -0.5});
         },
         "HandleRewardBasedVideoRewarded event received for -0.5 "},
        {[&] { m.HandleRewardBasedVideoLeftApplication(sender, none); },
         "HandleRewardBasedVideoLeftApplication event received"},
    };
    for (const Case& c : cases) {
        world.lines.clear();
        c.raise();
        // Asserted rather than expected, because the checks after it index the first line.
        ASSERT_EQ(world.lines.size(), 1u);
        EXPECT_EQ(world.lines[0].text, c.line);
        EXPECT_EQ(world.lines[0].level, LogLevel::Info);
    }
}

// The SDK's notifications reach the handlers they were subscribed to.
TEST(AdManager, EveryAdsNotificationsReachTheirHandlers) {
    TestWorld world;
    auto& m = addManager(world.create("Ads"));  // bn left empty
    m.inter_static = "s";
    // This frame requests the banner, and the second that follows lets the request fail and report
    // before the interstitial's lines begin.
    world.frames(1);
    world.seconds(1.0f);
    m.RequestInterstitial_Static();
    world.seconds(1.0f);
    m.ShowInterstitial_Static();
    world.frames(1);
    m.interstitial_static->tapByUser();
    m.interstitial_static->closeByUser();
    world.frames(1);

    m.RequestRewardBasedVideo();  // rewardedVideoId empty by default
    world.seconds(1.0f);
    m.ShowRewardBasedVideo();
    // The id is read at each request, so the same manager can load an ad after an earlier request
    // failed.
    m.rewardedVideoId = "rv";
    m.RequestRewardBasedVideo();
    world.seconds(1.0f);
    m.ShowRewardBasedVideo();
    world.frames(1);
    m.rewardBasedVideo->tapByUser();
    // The reward must be reported ahead of the close, so the expected list has the 10 coins
    // between the left-application line and the closed one.
    m.rewardBasedVideo->closeByUser();
    world.frames(1);

    std::vector<std::string> lines;
    for (auto& r : world.lines) lines.push_back(r.text);
    // Comparing the whole list, instead of counting single lines, also fixes their order and rules
    // out repeated or extra ones.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "AdManager Called",
                         "HandleFailedToReceiveAd event received with message: Ad unit id is empty",
                         "HandleInterstitialLoaded event received",
                         "HandleInterstitialOpened event received",
                         "HandleInterstitialLeftApplication event received",
                         "HandleInterstitialClosed event received",
                         "HandleRewardBasedVideoFailedToLoad event received with message: Ad unit "
                         "id is empty",
                         "Reward based video ad is not ready yet",
                         "HandleRewardBasedVideoLoaded event received",
                         "HandleRewardBasedVideoOpened event received",
                         "HandleRewardBasedVideoStarted event received",
                         "HandleRewardBasedVideoLeftApplication event received",
                         "HandleRewardBasedVideoRewarded event received for 10 coins",
                         "HandleRewardBasedVideoClosed event received",
                     }));
}

// Both managers use the one rewarded video that the SDK shares. If the first stayed subscribed
// after its object was destroyed, the single load below would be logged twice.
TEST(AdManager, TheSharedRewardedVideoReportsOnceThroughTheCurrentInstanceOnly) {
    TestWorld world;
    auto& first = addManager(world.create("A"));
    world.frames(1);
    world.runtime.destroyImmediate(first.object());
    auto& second = addManager(world.create("B"));
    world.frames(1);
    second.rewardedVideoId = "rv";
    second.RequestRewardBasedVideo();
    world.seconds(1.0f);
    EXPECT_EQ(world.count("HandleRewardBasedVideoLoaded event received"), 1);
}

// The manager's object going away ends nothing it made: its ads stay, the
// banner on screen, and report through their handlers until the run ends.
TEST(AdManager, ItsAdsAndTheirLinesOutliveTheManagersObject) {
    TestWorld world;
    auto& m = addManager(world.create("Ads"));
    m.bn = "b";
    m.inter_static = "s";
    world.frames(1);  // the banner starts loading
    m.RequestInterstitial_Static();
    // Weak pointers, so that the test does not keep the ads alive itself. They can be locked later
    // only if something else still owns the ads.
    const std::weak_ptr<BannerView> banner = m.bannerView;
    const std::weak_ptr<InterstitialAd> interstitial = m.interstitial_static;
    // The reference m must not be used from here on, since the next frames free the component.
    // What follows goes through the weak pointers and the world.
    world.runtime.destroyImmediate(m.object());
    world.seconds(1.0f);  // the component is freed; the loads complete
    EXPECT_EQ(world.count("HandleAdLoaded event received"), 1);
    EXPECT_EQ(world.count("HandleInterstitialLoaded event received"), 1);
    ASSERT_FALSE(banner.expired());
    EXPECT_EQ(world.ads.visibleBanner(), banner.lock());
    // Asserted because the next line calls through the locked pointer, which would be null for an
    // expired ad.
    ASSERT_FALSE(interstitial.expired());
    interstitial.lock()->show();
    world.frames(1);
    EXPECT_EQ(world.count("HandleInterstitialOpened event received"), 1);
}

TEST(AdManager, WithoutAnAdsSdkItWarnsOnceAndEveryOperationIsSafe) {
    Log log(false);
    std::vector<LogRecord> lines;
    log.addSink([&](const LogRecord& r) { lines.push_back(r); });
    // TestWorld comes with an ads SDK, so this runtime is put together by hand. The log is its
    // only service; the last pointer, null here, is where the threaded tests pass their SDK.
    Runtime runtime(Services{&log, nullptr, nullptr, nullptr, nullptr});
    auto& m = runtime.createObject("Ads").add<AdManager>();
    runtime.frame(0.02f);
    m.RequestInterstitial_Static();
    m.RequestRewardBasedVideo();
    m.ShowInterstitial_Static();
    m.ShowRewardBasedVideo();
    runtime.frame(0.02f);
    int warnings = 0;
    for (auto& r : lines) warnings += r.level == LogLevel::Warning;
    // One in total, however many requests and shows run without an SDK.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(lines.back().text, "Reward based video ad is not ready yet");
}

// A log whose lines the SDK's thread and the main loop both write.
struct SharedLog {
    // The sink captures this object, so it must outlive everything that logs to it. Both tests
    // declare it before the SDK and the runtime, which makes it the last of the three to be
    // destroyed.
    SharedLog() {
        log.addSink([this](const LogRecord& r) {
            std::lock_guard lock(mutex);
            lines.push_back(r.text);
        });
    }
    // Matches whole lines, not parts of them. The lock is needed because the SDK's thread may be
    // appending while the main loop counts.
    long count(std::string_view text) {
        std::lock_guard lock(mutex);
        return std::count(lines.begin(), lines.end(), text);
    }
    Log log{false};
    std::mutex mutex;
    std::vector<std::string> lines;
};

// Runs frames, as the main loop does, until the condition holds or 20 s pass.
template <class Condition>
bool runUntil(Runtime& runtime, Condition condition) {
    // A steady clock, so that a change of the system time can neither cut the wait short nor
    // stretch it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        // Each pass plays 1/60 s of game time but sleeps for about a millisecond, so game time
        // does not follow the real clock that the SDK goes by.
        runtime.frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Tested once more, so that a condition which came true during the last frame or sleep still
    // counts.
    return condition();
}

// A real-clock SDK raises on its own thread while the main loop keeps running
// frames and writing to the same log.
TEST(AdManagerThreaded, NotificationsFromTheSdksThreadWhileTheMainLoopRuns) {
    SharedLog shared;
    // Five milliseconds to load and five to close keep ten rounds short. No test code closes the
    // ads here, so each round depends on the automatic close.
    AdsSdk sdk({.latencySeconds = 0.005, .autoCloseSeconds = 0.005});
    Runtime runtime(Services{&shared.log, nullptr, nullptr, nullptr, &sdk});
    auto& m = runtime.createObject("Ads").add<AdManager>();
    m.bn = "b";
    m.inter_static = "s";
    m.inter_video = "v";
    runtime.frame(1.0f / 60.0f);
    // A level start and a restart button, ten times over.
    for (int level = 0; level < 10; ++level) {
        m.RequestInterstitial_Static();
        // The video is never shown, so each later round replaces one that is loaded or still
        // loading. How many of them report is a matter of timing, which is why the loaded lines
        // are not counted.
        m.RequestInterstitial_Video();
        ASSERT_TRUE(runUntil(runtime, [&] { return m.interstitial_static->isLoaded(); }));
        m.ShowInterstitial_Static();
        ASSERT_TRUE(
            runUntil(runtime, [&] { return m.interstitial_static->state() == AdState::Closed; }));
    }
    // The Closed state and its log line need not appear at the same moment, so the tenth line gets
    // a wait of its own.
    EXPECT_TRUE(runUntil(
        runtime, [&] { return shared.count("HandleInterstitialClosed event received") == 10; }));
    // Repeats the condition just waited for, so that a failure prints the number actually reached.
    EXPECT_EQ(shared.count("HandleInterstitialClosed event received"), 10);
    EXPECT_EQ(shared.count("HandleAdLoaded event received"), 1);
    EXPECT_EQ(shared.count("HandleInterstitialOpened event received"), 10);
}

// Managers destroyed while their ads load on a real-clock SDK: the lines still
// come, from the SDK's thread, and the run ends with loads still in flight.
TEST(AdManagerThreaded, AdsOfDestroyedManagersReportSafelyUntilTheRunEnds) {
    SharedLog shared;
    AdsSdk sdk({.latencySeconds = 0.002, .autoCloseSeconds = 0.002});
    constexpr int kManagers = 20;
    {
        // The inner scope ends the runtime while the SDK and the log live on, so loads can still
        // be in flight when it goes.
        Runtime runtime(Services{&shared.log, nullptr, nullptr, nullptr, &sdk});
        for (int i = 0; i < kManagers; ++i) {
            auto& m = runtime.createObject("Ads").add<AdManager>();
            m.bn = "b";
            m.inter_static = "s";
            runtime.frame(1.0f / 60.0f);  // requests the banner
            // Both loads are now under way, and the manager is destroyed without waiting for
            // either.
            m.RequestInterstitial_Static();
            runtime.destroyImmediate(m.object());
            runtime.frame(1.0f / 60.0f);  // frees the component
        }
        // Each manager took over from the one before it and requested a banner of its own, so 20
        // lines of each kind are due although the components are gone.
        EXPECT_TRUE(runUntil(runtime, [&] {
            return shared.count("HandleAdLoaded event received") == kManagers &&
                   shared.count("HandleInterstitialLoaded event received") == kManagers;
        }));
        auto& last = runtime.createObject("Ads").add<AdManager>();
        last.bn = "b";
        runtime.frame(1.0f / 60.0f);  // its banner is still loading when the run ends
    }
    // The last banner may or may not report before the runtime goes, so 20 or 21 are both right.
    // That manager requested no interstitial, so the other count is exact.
    EXPECT_GE(shared.count("HandleAdLoaded event received"), kManagers);
    EXPECT_EQ(shared.count("HandleInterstitialLoaded event received"), kManagers);
}

}  // namespace
}  // namespace crown::test

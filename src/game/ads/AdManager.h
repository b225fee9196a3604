#pragma once
// The run's one ad manager. The first one created becomes `instance` and lives
// through every scene load; later copies destroy their own object at once. It
// requests the bottom banner on its first frame, replaces and shows the two
// interstitials on request, offers the rewarded video, and turns every
// notification of the ads SDK into one log line.
//
// The handlers run on the SDK's worker thread. They only write to the log
// (which is thread-safe) and touch no other state.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/services/ads/AdsSdk.h"

namespace crown::engine {
class Log;
}

namespace crown::game {

class AdManager : public engine::Component {
public:
    // Ad unit ids, set by the scene.
    std::string bn;
    std::string inter_static;
    std::string inter_video;
    // The rewarded video's ad unit id. Empty by default, which the SDK reports
    // as a failed load: no rewarded unit is issued to the game yet.
    std::string rewardedVideoId;

    std::shared_ptr<engine::BannerView> bannerView;
    std::shared_ptr<engine::InterstitialAd> interstitial_static;
    std::shared_ptr<engine::InterstitialAd> interstitial_video;
    std::shared_ptr<engine::RewardBasedVideoAd> rewardBasedVideo;

    // The live manager, or empty; it tests as gone once its object is destroyed.
    static engine::Ref<AdManager> instance;

    void RequestBanner();
    void RequestInterstitial_Static();
    void RequestInterstitial_Video();
    void ShowInterstitial_Static();
    void ShowInterstitial_Video();
    void RequestRewardBasedVideo();
    void ShowRewardBasedVideo();
    // A new, empty request on every call.
    engine::AdRequest CreateAdRequest() const;

    // Banner.
    void HandleAdLoaded(const engine::AdSender& sender, const engine::AdEventArgs& args);
    void HandleAdFailedToLoad(const engine::AdSender& sender,
                              const engine::AdFailedToLoadEventArgs& args);
    void HandleAdOpened(const engine::AdSender& sender, const engine::AdEventArgs& args);
    void HandleAdClosed(const engine::AdSender& sender, const engine::AdEventArgs& args);
    void HandleAdLeftApplication(const engine::AdSender& sender, const engine::AdEventArgs& args);
    // Both interstitials.
    void HandleInterstitialLoaded(const engine::AdSender& sender, const engine::AdEventArgs& args);
    void HandleInterstitialFailedToLoad(const engine::AdSender& sender,
                                        const engine::AdFailedToLoadEventArgs& args);
    void HandleInterstitialOpened(const engine::AdSender& sender, const engine::AdEventArgs& args);
    void HandleInterstitialClosed(const engine::AdSender& sender, const engine::AdEventArgs& args);
    void HandleInterstitialLeftApplication(const engine::AdSender& sender,
                                           const engine::AdEventArgs& args);
    // The rewarded video.
    void HandleRewardBasedVideoLoaded(const engine::AdSender& sender,
                                      const engine::AdEventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(const engine::AdSender& sender,
                                            const engine::AdFailedToLoadEventArgs& args);
    void HandleRewardBasedVideoOpened(const engine::AdSender& sender,
                                      const engine::AdEventArgs& args);
    void HandleRewardBasedVideoStarted(const engine::AdSender& sender,
                                       const engine::AdEventArgs& args);
    void HandleRewardBasedVideoClosed(const engine::AdSender& sender,
                                      const engine::AdEventArgs& args);
    void HandleRewardBasedVideoRewarded(const engine::AdSender& sender, const engine::Reward& args);
    void HandleRewardBasedVideoLeftApplication(const engine::AdSender& sender,
                                               const engine::AdEventArgs& args);

protected:
    void awake() override;
    void start() override;
    // Its handlers stop with the object (the ads themselves are left alone),
    // so a successor never shares the rewarded video's lines with it.
    void onDestroy() override { subscriptions_.clear(); }

private:
    void requestInterstitial(std::shared_ptr<engine::InterstitialAd>& slot,
                             const std::string& adUnitId);
    // Drops the subscriptions of ads that are gone.
    void forgetGoneAds();
    void showInterstitial(const std::shared_ptr<engine::InterstitialAd>& slot);
    void subscribeRewardedVideo();
    void write(std::string_view line) const;

    engine::AdsSdk* sdk_ = nullptr;
    engine::Log* log_ = nullptr;  // written from the SDK's thread
    // Every ad this manager subscribed to and that still exists: a replaced
    // ad that is still on screen goes on reporting until it closes. Dropping a
    // subscription waits for a handler in progress, so no handler outlives
    // the manager.
    std::vector<engine::AdSubscription> subscriptions_;
};

}  // namespace crown::game

#pragma once
// The run's one ad manager. The first one created becomes `instance` and lives
// through every scene load; later copies destroy their own object at once. It
// requests the bottom banner on its first frame, replaces and shows the two
// interstitials on request, offers the rewarded video, and turns every
// notification of the ads SDK into one log line.
//
// The handlers (AdHandlers) run on the SDK's worker thread. They only write to
// the log (which is thread-safe) and touch no other state.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/services/ads/AdsSdk.h"
#include "game/ads/AdHandlers.h"

namespace crown::game {

class AdManager : public engine::Component, public AdHandlers {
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

protected:
    void awake() override;
    void start() override;
    // The ads it made outlive it, and go on reporting, for the rest of the run:
    // only a new request for the same slot destroys one. The shared rewarded
    // video's handlers stop, so a successor never shares its lines.
    void onDestroy() override;

private:
    void requestInterstitial(std::shared_ptr<engine::InterstitialAd>& slot,
                             const std::string& adUnitId, engine::InterstitialFormat format);
    // Drops the subscriptions of ads that are gone.
    void forgetGoneAds();
    void showInterstitial(const std::shared_ptr<engine::InterstitialAd>& slot);
    void subscribeRewardedVideo();
    // What the subscriptions call: a copy that refers to nothing of the manager.
    AdHandlers handlers() const { return *this; }

    engine::AdsSdk* sdk_ = nullptr;
    // Every ad this manager made, subscribed to and that still exists: a
    // replaced ad that is still on screen goes on reporting until it closes.
    // Dropping a subscription waits for a handler in progress.
    std::vector<engine::AdSubscription> subscriptions_;
    std::vector<engine::AdSubscription> rewardedSubscriptions_;
};

}  // namespace crown::game

#pragma once
// The app's one rewarded video: each load names its ad unit id. A video shown
// to its end grants the reward, then closes.
#include "engine/services/ads/Ad.h"

namespace crown::engine {

class RewardBasedVideoAd : public Ad {
public:
    AdEvent<AdEventArgs> onAdStarted;
    AdEvent<Reward> onAdRewarded;

    void loadAd(const AdRequest& /*request*/, std::string adUnitId) {
        startLoad(std::move(adUnitId));
    }
    bool isLoaded() const { return loaded(); }
    void show() { startShow(); }

private:
    friend class AdsSdk;
    RewardBasedVideoAd(AdsSdk& sdk, Reward reward)
        : Ad(sdk, AdKind::RewardedVideo, {}, /*video=*/true), reward_(std::move(reward)) {}
    void raiseShown(const AdSender& sender) override { onAdStarted.raise(sender, {}); }
    void raiseBeforeClose(const AdSender& sender) override { onAdRewarded.raise(sender, reward_); }

    const Reward reward_;
};

}  // namespace crown::engine

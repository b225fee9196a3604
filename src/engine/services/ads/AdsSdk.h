#pragma once
// A local stand-in for a mobile ads SDK. Ads are made here, load on the SDK's
// worker thread after the set latency with the set fill rate, and raise their
// notifications from that thread. Everything else is called on the main loop.
//
// Banner height, for a full-width banner: 32 dp on a screen up to 400 dp high,
// 50 dp up to 720 dp, 90 dp on taller screens.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/services/ads/AdsSettings.h"
#include "engine/services/ads/AdsWorker.h"
#include "engine/services/ads/BannerView.h"
#include "engine/services/ads/InterstitialAd.h"
#include "engine/services/ads/RewardBasedVideoAd.h"

namespace crown::engine {

class AdsSdk {
public:
    // Failure messages of a load.
    static constexpr const char* kNetworkError = "Network error";
    static constexpr const char* kNoFill = "No fill";
    static constexpr const char* kEmptyAdUnitId = "Ad unit id is empty";

    // Bad settings (see AdsSettings::problem) are replaced by their defaults.
    explicit AdsSdk(AdsSettings settings = {});
    // Stops the worker; ads still held elsewhere stay inert from then on.
    ~AdsSdk();
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    const AdsSettings& settings() const { return settings_; }

    std::shared_ptr<BannerView> createBanner(std::string adUnitId, AdSize size,
                                             AdPosition position);
    std::shared_ptr<InterstitialAd> createInterstitial(
        std::string adUnitId, InterstitialFormat format = InterstitialFormat::Static);
    // The app's single rewarded-video ad, the same object on every call.
    std::shared_ptr<RewardBasedVideoAd> rewardBasedVideo() const { return rewarded_; }

    static float bannerHeightDp(float screenHeightDp);
    float bannerHeightDp() const { return bannerHeightDp(settings_.screenHeightDp); }

    // Manual clock: moves the SDK's time on and raises what fell due.
    void advance(double seconds) { worker_.advance(seconds); }
    bool onWorkerThread() const { return worker_.onWorkerThread(); }

    // --- what is on screen, for the front end ---
    // The newest loaded banner that is not destroyed, or null.
    std::shared_ptr<BannerView> visibleBanner() const;
    // The interstitial or rewarded video being shown, or null.
    std::shared_ptr<Ad> shownAd() const;
    // Called on the main loop whenever an ad is shown (the simulator logs it).
    void setShowListener(std::function<void(const Ad&)> listener) {
        showListener_ = std::move(listener);
    }

private:
    friend class Ad;
    struct LoadOutcome {
        bool filled = false;
        std::string message;
    };
    LoadOutcome decideLoad(const std::string& adUnitId);
    AdsWorker& worker() { return worker_; }
    void adShown(Ad& ad);
    template <class T>
    std::shared_ptr<T> track(T* ad);

    AdsSettings settings_;
    std::mt19937_64 fillDraws_;
    std::function<void(const Ad&)> showListener_;
    std::vector<std::weak_ptr<Ad>> ads_;  // creation order
    // Ads on screen are held here, so one stays up after its owner lets go.
    mutable std::vector<std::shared_ptr<Ad>> showing_;
    std::shared_ptr<RewardBasedVideoAd> rewarded_;
    AdsWorker worker_;  // last: stopped first, before what its tasks use goes away
};

}  // namespace crown::engine

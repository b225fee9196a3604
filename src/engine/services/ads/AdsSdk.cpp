/*
 * Creates the ads, decides whether each load is filled, and answers what is on screen. Every ad
 * made here is listed weakly in creation order, while shown ads are also held strongly until they
 * are found to have left Showing. The worker changes an ad's state but does not touch these lists,
 * so they need no lock as long as they are used on the main loop.
 */
#include "engine/services/ads/AdsSdk.h"

#include <cmath>

namespace crown::engine {

namespace {
// The finite check matters for infinity, which would pass the comparison alone.
bool finiteAtLeast(double v, double min) {
    return std::isfinite(v) && v >= min;
}
}  // namespace

std::string AdsSettings::problem() const {
    if (!std::isfinite(fillRate) || fillRate < 0.0 || fillRate > 1.0)
        return "ads fill rate must be between 0 and 1, got " + std::to_string(fillRate);
    if (!finiteAtLeast(latencySeconds, 0.0))
        return "ads latency must be 0 seconds or more, got " + std::to_string(latencySeconds);
    if (!finiteAtLeast(autoCloseSeconds, 0.0))
        return "ads auto-close time must be 0 seconds or more, got " +
               std::to_string(autoCloseSeconds);
    if (!std::isfinite(screenHeightDp) || screenHeightDp <= 0.0f)
        return "screen height must be above 0 dp, got " + std::to_string(screenHeightDp);
    if (!std::isfinite(rewardAmount))
        return "reward amount must be a finite number, got " + std::to_string(rewardAmount);
    return {};
}

namespace {
// Uses the same ranges as AdsSettings::problem(), so the two must change together. Values are
// replaced one by one: a fill rate of 1.5 becomes 1.0 while a valid latency beside it is kept.
AdsSettings usable(AdsSettings s) {
    const AdsSettings defaults;
    if (!std::isfinite(s.fillRate) || s.fillRate < 0.0 || s.fillRate > 1.0)
        s.fillRate = defaults.fillRate;
    if (!finiteAtLeast(s.latencySeconds, 0.0)) s.latencySeconds = defaults.latencySeconds;
    if (!finiteAtLeast(s.autoCloseSeconds, 0.0)) s.autoCloseSeconds = defaults.autoCloseSeconds;
    if (!std::isfinite(s.screenHeightDp) || s.screenHeightDp <= 0.0f)
        s.screenHeightDp = defaults.screenHeightDp;
    if (!std::isfinite(s.rewardAmount)) s.rewardAmount = defaults.rewardAmount;
    return s;
}
}  // namespace

AdsSdk::AdsSdk(AdsSettings settings)
    : settings_(usable(std::move(settings))),
      fillDraws_(settings_.seed),
      worker_(settings_.manualClock) {
    // Made in the body, once the settings are corrected and the worker exists.
    rewarded_ =
        track(new RewardBasedVideoAd(*this, {settings_.rewardType, settings_.rewardAmount}));
}

AdsSdk::~AdsSdk() {
    // Ads that outlive the SDK turn inert. Only the main loop reads their SDK
    // pointer; the worker, stopped next, never does.
    for (auto& weak : ads_)
        if (auto ad = weak.lock()) ad->sdk_ = nullptr;
}

template <class T>
std::shared_ptr<T> AdsSdk::track(T* ad) {
    // Ownership by a shared_ptr must begin here, since the ads call shared_from_this() when they
    // load or show. The list itself keeps no ad alive.
    std::shared_ptr<T> owned(ad);
    std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
    ads_.push_back(owned);
    return owned;
}

std::shared_ptr<BannerView> AdsSdk::createBanner(std::string adUnitId, AdSize size,
                                                 AdPosition position) {
    return track(new BannerView(*this, std::move(adUnitId), size, position));
}

std::shared_ptr<InterstitialAd> AdsSdk::createInterstitial(std::string adUnitId,
                                                           InterstitialFormat format) {
    return track(new InterstitialAd(*this, std::move(adUnitId), format));
}

float AdsSdk::bannerHeightDp(float screenHeightDp) {
    // The limits are inclusive: 400 dp gives 32, the default 640 dp gives 50, and 721 dp gives 90.
    if (screenHeightDp <= 400.0f) return 32.0f;
    if (screenHeightDp <= 720.0f) return 50.0f;
    return 90.0f;
}

AdsSdk::LoadOutcome AdsSdk::decideLoad(const std::string& adUnitId) {
    // These two failures return before the draw, so they leave the seeded sequence where it was.
    if (settings_.offline) return {false, kNetworkError};
    if (adUnitId.empty()) return {false, kEmptyAdUnitId};
    // One draw per load, in request order, so a seed replays the same fills.
    const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(fillDraws_);
    // Draws lie from 0 up to but not including 1, so with this strict comparison a rate of 0 fills
    // nothing and a rate of 1 fills everything.
    if (draw < settings_.fillRate) return {true, {}};
    return {false, kNoFill};
}

void AdsSdk::adShown(Ad& ad) {
    std::erase_if(showing_, [](const auto& a) { return a->state() != AdState::Showing; });
    showing_.push_back(ad.shared_from_this());
    if (showListener_) showListener_(ad);
}

std::shared_ptr<BannerView> AdsSdk::visibleBanner() const {
    // Newest means created last, not loaded last: reloading an older banner does not bring it in
    // front of a newer loaded one.
    for (auto it = ads_.rbegin(); it != ads_.rend(); ++it) {
        auto ad = it->lock();
        if (ad && ad->kind() == AdKind::Banner && ad->state() == AdState::Loaded)
            return std::static_pointer_cast<BannerView>(ad);
    }
    return nullptr;
}

std::shared_ptr<Ad> AdsSdk::shownAd() const {
    // A close on the worker only changes the ad's state, so its entry is dropped here or at the
    // next show.
    std::erase_if(showing_, [](const auto& a) { return a->state() != AdState::Showing; });
    return showing_.empty() ? nullptr : showing_.back();
}

}  // namespace crown::engine

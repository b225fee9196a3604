#include "game/ads/AdManager.h"

#include "engine/schema/Schema.h"
#include "engine/services/Log.h"
#include "game/common/Platform.h"

namespace crown::game {

using namespace crown::engine;

Ref<AdManager> AdManager::instance;

void AdManager::awake() {
    const Platform platform(*this);
    log_ = &platform.log();  // lives as long as the runtime, which holds what the ads leave
    write("AdManager Called");
    if (instance) {
        // A later copy (one in every level): it goes with its whole object
        // now, so its first frame, and with it a second banner, never comes.
        platform.destroyImmediate(object());
        return;
    }
    platform.keepAcrossLoads(object());
    instance = object().ref(this);
    sdk_ = platform.ads();
    if (!sdk_) {
        platform.warning("AdManager: this runtime has no ads SDK; no ads will be requested",
                         &object());
        return;
    }
    // The rewarded video is the SDK's shared one; the instance takes it and
    // subscribes its handlers once, here, so every later load reports.
    rewardBasedVideo = sdk_->rewardBasedVideo();
    subscribeRewardedVideo();
}

void AdManager::start() {
    RequestBanner();
}

void AdManager::onDestroy() {
    rewardedSubscriptions_.clear();
    forgetGoneAds();
    if (!bannerView && !interstitial_static && !interstitial_video && subscriptions_.empty())
        return;
    struct LeftBehind {
        std::shared_ptr<BannerView> banner;
        std::shared_ptr<InterstitialAd> staticAd, videoAd;
        std::vector<AdSubscription> subscriptions;
    };
    Platform(*this).keepUntilEnd(std::make_shared<LeftBehind>(LeftBehind{
        bannerView, interstitial_static, interstitial_video, std::move(subscriptions_)}));
}

AdRequest AdManager::CreateAdRequest() const {
    return AdRequest{};
}

void AdManager::forgetGoneAds() {
    std::erase_if(subscriptions_, [](const AdSubscription& s) { return s.expired(); });
}

void AdManager::RequestBanner() {
    if (bannerView) bannerView->destroy();
    bannerView.reset();
    forgetGoneAds();
    if (!sdk_) return;
    bannerView = sdk_->createBanner(bn, AdSize::FullWidth, AdPosition::Bottom);
    BannerView& banner = *bannerView;
    const AdHandlers h = handlers();
    auto& subs = subscriptions_;
    subs.push_back(banner.onAdLoaded.subscribe(
        [h](const AdSender& s, const AdEventArgs& a) { h.HandleAdLoaded(s, a); }));
    subs.push_back(
        banner.onAdFailedToLoad.subscribe([h](const AdSender& s, const AdFailedToLoadEventArgs& a) {
            h.HandleAdFailedToLoad(s, a);
        }));
    subs.push_back(banner.onAdOpening.subscribe(
        [h](const AdSender& s, const AdEventArgs& a) { h.HandleAdOpened(s, a); }));
    subs.push_back(banner.onAdClosed.subscribe(
        [h](const AdSender& s, const AdEventArgs& a) { h.HandleAdClosed(s, a); }));
    subs.push_back(banner.onAdLeavingApplication.subscribe(
        [h](const AdSender& s, const AdEventArgs& a) { h.HandleAdLeftApplication(s, a); }));
    banner.loadAd(CreateAdRequest());
}

void AdManager::RequestInterstitial_Static() {
    requestInterstitial(interstitial_static, inter_static, InterstitialFormat::Static);
}

void AdManager::RequestInterstitial_Video() {
    requestInterstitial(interstitial_video, inter_video, InterstitialFormat::Video);
}

void AdManager::requestInterstitial(std::shared_ptr<InterstitialAd>& slot,
                                    const std::string& adUnitId, InterstitialFormat format) {
    // The old ad goes first, whatever it is doing: loading, loaded or shown.
    if (slot) slot->destroy();
    slot.reset();
    forgetGoneAds();
    if (!sdk_) return;
    slot = sdk_->createInterstitial(adUnitId, format);
    InterstitialAd& ad = *slot;
    const AdHandlers h = handlers();
    auto& subscriptions = subscriptions_;
    subscriptions.push_back(ad.onAdLoaded.subscribe(
        [h](const AdSender& s, const AdEventArgs& a) { h.HandleInterstitialLoaded(s, a); }));
    subscriptions.push_back(
        ad.onAdFailedToLoad.subscribe([h](const AdSender& s, const AdFailedToLoadEventArgs& a) {
            h.HandleInterstitialFailedToLoad(s, a);
        }));
    subscriptions.push_back(ad.onAdOpening.subscribe(
        [h](const AdSender& s, const AdEventArgs& a) { h.HandleInterstitialOpened(s, a); }));
    subscriptions.push_back(ad.onAdClosed.subscribe(
        [h](const AdSender& s, const AdEventArgs& a) { h.HandleInterstitialClosed(s, a); }));
    subscriptions.push_back(
        ad.onAdLeavingApplication.subscribe([h](const AdSender& s, const AdEventArgs& a) {
            h.HandleInterstitialLeftApplication(s, a);
        }));
    ad.loadAd(CreateAdRequest());
}

void AdManager::ShowInterstitial_Static() {
    showInterstitial(interstitial_static);
}

void AdManager::ShowInterstitial_Video() {
    showInterstitial(interstitial_video);
}

// A slot never requested holds no ad and reads as not ready, like one still loading.
void AdManager::showInterstitial(const std::shared_ptr<InterstitialAd>& slot) {
    if (slot && slot->isLoaded()) {
        slot->show();
    } else {
        write("Interstitial is not ready yet");
    }
}

void AdManager::subscribeRewardedVideo() {
    RewardBasedVideoAd& video = *rewardBasedVideo;
    const AdHandlers h = handlers();
    auto& subs = rewardedSubscriptions_;
    subs.push_back(video.onAdLoaded.subscribe(
        [h](const AdSender& s, const AdEventArgs& a) { h.HandleRewardBasedVideoLoaded(s, a); }));
    subs.push_back(
        video.onAdFailedToLoad.subscribe([h](const AdSender& s, const AdFailedToLoadEventArgs& a) {
            h.HandleRewardBasedVideoFailedToLoad(s, a);
        }));
    subs.push_back(video.onAdOpening.subscribe(
        [h](const AdSender& s, const AdEventArgs& a) { h.HandleRewardBasedVideoOpened(s, a); }));
    subs.push_back(video.onAdStarted.subscribe(
        [h](const AdSender& s, const AdEventArgs& a) { h.HandleRewardBasedVideoStarted(s, a); }));
    subs.push_back(video.onAdClosed.subscribe(
        [h](const AdSender& s, const AdEventArgs& a) { h.HandleRewardBasedVideoClosed(s, a); }));
    subs.push_back(video.onAdRewarded.subscribe(
        [h](const AdSender& s, const Reward& a) { h.HandleRewardBasedVideoRewarded(s, a); }));
    subs.push_back(
        video.onAdLeavingApplication.subscribe([h](const AdSender& s, const AdEventArgs& a) {
            h.HandleRewardBasedVideoLeftApplication(s, a);
        }));
}

void AdManager::RequestRewardBasedVideo() {
    if (rewardBasedVideo) rewardBasedVideo->loadAd(CreateAdRequest(), rewardedVideoId);
}

void AdManager::ShowRewardBasedVideo() {
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
        rewardBasedVideo->show();
    } else {
        write("Reward based video ad is not ready yet");
    }
}

void describe(Schema<AdManager>& s) {
    s.setting("bn", &AdManager::bn);
    s.setting("inter_static", &AdManager::inter_static);
    s.setting("inter_video", &AdManager::inter_video);
    s.setting("rewardedVideoId", &AdManager::rewardedVideoId);
    s.state("isInstance", [](const AdManager& m) { return AdManager::instance.get() == &m; });
    s.operation("RequestBanner", &AdManager::RequestBanner);
    s.operation("RequestInterstitial_Static", &AdManager::RequestInterstitial_Static);
    s.operation("RequestInterstitial_Video", &AdManager::RequestInterstitial_Video);
    s.operation("ShowInterstitial_Static", &AdManager::ShowInterstitial_Static);
    s.operation("ShowInterstitial_Video", &AdManager::ShowInterstitial_Video);
    s.operation("RequestRewardBasedVideo", &AdManager::RequestRewardBasedVideo);
    s.operation("ShowRewardBasedVideo", &AdManager::ShowRewardBasedVideo);
}

CROWN_COMPONENT(AdManager);

}  // namespace crown::game

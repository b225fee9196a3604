#include "game/ads/AdManager.h"

#include <charconv>

#include "engine/assets/Schema.h"
#include "engine/services/Log.h"
#include "game/common/Platform.h"

namespace crown::game {

using namespace crown::engine;

Ref<AdManager> AdManager::instance;

namespace {
// The amount as a double's default text: general format with up to 15
// significant digits, no decimal point for a whole number (10 -> "10",
// 2.5 -> "2.5"). to_chars ignores the locale, so the separator is always '.'.
std::string amountText(double amount) {
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}
}  // namespace

void AdManager::awake() {
    const Platform platform(*this);
    log_ = &platform.log();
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

void AdManager::write(std::string_view line) const {
    (log_ ? *log_ : Platform(*this).log()).info(line);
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
    auto& subs = subscriptions_;
    subs.push_back(banner.onAdLoaded.subscribe(
        [this](const AdSender& s, const AdEventArgs& a) { HandleAdLoaded(s, a); }));
    subs.push_back(banner.onAdFailedToLoad.subscribe(
        [this](const AdSender& s, const AdFailedToLoadEventArgs& a) {
            HandleAdFailedToLoad(s, a);
        }));
    subs.push_back(banner.onAdOpening.subscribe(
        [this](const AdSender& s, const AdEventArgs& a) { HandleAdOpened(s, a); }));
    subs.push_back(banner.onAdClosed.subscribe(
        [this](const AdSender& s, const AdEventArgs& a) { HandleAdClosed(s, a); }));
    subs.push_back(banner.onAdLeavingApplication.subscribe(
        [this](const AdSender& s, const AdEventArgs& a) { HandleAdLeftApplication(s, a); }));
    banner.loadAd(CreateAdRequest());
}

void AdManager::RequestInterstitial_Static() {
    requestInterstitial(interstitial_static, inter_static);
}

void AdManager::RequestInterstitial_Video() {
    requestInterstitial(interstitial_video, inter_video);
}

void AdManager::requestInterstitial(std::shared_ptr<InterstitialAd>& slot,
                                    const std::string& adUnitId) {
    // The old ad goes first, whatever it is doing: loading, loaded or shown.
    if (slot) slot->destroy();
    slot.reset();
    forgetGoneAds();
    if (!sdk_) return;
    slot = sdk_->createInterstitial(adUnitId);
    InterstitialAd& ad = *slot;
    auto& subscriptions = subscriptions_;
    subscriptions.push_back(ad.onAdLoaded.subscribe(
        [this](const AdSender& s, const AdEventArgs& a) { HandleInterstitialLoaded(s, a); }));
    subscriptions.push_back(
        ad.onAdFailedToLoad.subscribe([this](const AdSender& s, const AdFailedToLoadEventArgs& a) {
            HandleInterstitialFailedToLoad(s, a);
        }));
    subscriptions.push_back(ad.onAdOpening.subscribe(
        [this](const AdSender& s, const AdEventArgs& a) { HandleInterstitialOpened(s, a); }));
    subscriptions.push_back(ad.onAdClosed.subscribe(
        [this](const AdSender& s, const AdEventArgs& a) { HandleInterstitialClosed(s, a); }));
    subscriptions.push_back(
        ad.onAdLeavingApplication.subscribe([this](const AdSender& s, const AdEventArgs& a) {
            HandleInterstitialLeftApplication(s, a);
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
    auto& subs = subscriptions_;
    subs.push_back(video.onAdLoaded.subscribe(
        [this](const AdSender& s, const AdEventArgs& a) { HandleRewardBasedVideoLoaded(s, a); }));
    subs.push_back(video.onAdFailedToLoad.subscribe(
        [this](const AdSender& s, const AdFailedToLoadEventArgs& a) {
            HandleRewardBasedVideoFailedToLoad(s, a);
        }));
    subs.push_back(video.onAdOpening.subscribe(
        [this](const AdSender& s, const AdEventArgs& a) { HandleRewardBasedVideoOpened(s, a); }));
    subs.push_back(video.onAdStarted.subscribe(
        [this](const AdSender& s, const AdEventArgs& a) { HandleRewardBasedVideoStarted(s, a); }));
    subs.push_back(video.onAdClosed.subscribe(
        [this](const AdSender& s, const AdEventArgs& a) { HandleRewardBasedVideoClosed(s, a); }));
    subs.push_back(video.onAdRewarded.subscribe(
        [this](const AdSender& s, const Reward& a) { HandleRewardBasedVideoRewarded(s, a); }));
    subs.push_back(
        video.onAdLeavingApplication.subscribe([this](const AdSender& s, const AdEventArgs& a) {
            HandleRewardBasedVideoLeftApplication(s, a);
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

// --- handlers: one log line each -----------------------------------------

void AdManager::HandleAdLoaded(const AdSender&, const AdEventArgs&) {
    write("HandleAdLoaded event received");
}
void AdManager::HandleAdFailedToLoad(const AdSender&, const AdFailedToLoadEventArgs& args) {
    write("HandleFailedToReceiveAd event received with message: " + args.message);
}
void AdManager::HandleAdOpened(const AdSender&, const AdEventArgs&) {
    write("HandleAdOpened event received");
}
void AdManager::HandleAdClosed(const AdSender&, const AdEventArgs&) {
    write("HandleAdClosed event received");
}
void AdManager::HandleAdLeftApplication(const AdSender&, const AdEventArgs&) {
    write("HandleAdLeftApplication event received");
}

void AdManager::HandleInterstitialLoaded(const AdSender&, const AdEventArgs&) {
    write("HandleInterstitialLoaded event received");
}
void AdManager::HandleInterstitialFailedToLoad(const AdSender&,
                                               const AdFailedToLoadEventArgs& args) {
    write("HandleInterstitialFailedToLoad event received with message: " + args.message);
}
void AdManager::HandleInterstitialOpened(const AdSender&, const AdEventArgs&) {
    write("HandleInterstitialOpened event received");
}
void AdManager::HandleInterstitialClosed(const AdSender&, const AdEventArgs&) {
    write("HandleInterstitialClosed event received");
}
void AdManager::HandleInterstitialLeftApplication(const AdSender&, const AdEventArgs&) {
    write("HandleInterstitialLeftApplication event received");
}

void AdManager::HandleRewardBasedVideoLoaded(const AdSender&, const AdEventArgs&) {
    write("HandleRewardBasedVideoLoaded event received");
}
void AdManager::HandleRewardBasedVideoFailedToLoad(const AdSender&,
                                                   const AdFailedToLoadEventArgs& args) {
    write("HandleRewardBasedVideoFailedToLoad event received with message: " + args.message);
}
void AdManager::HandleRewardBasedVideoOpened(const AdSender&, const AdEventArgs&) {
    write("HandleRewardBasedVideoOpened event received");
}
void AdManager::HandleRewardBasedVideoStarted(const AdSender&, const AdEventArgs&) {
    write("HandleRewardBasedVideoStarted event received");
}
void AdManager::HandleRewardBasedVideoClosed(const AdSender&, const AdEventArgs&) {
    write("HandleRewardBasedVideoClosed event received");
}
void AdManager::HandleRewardBasedVideoRewarded(const AdSender&, const Reward& args) {
    write("HandleRewardBasedVideoRewarded event received for " + amountText(args.amount) + " " +
          args.type);
}
void AdManager::HandleRewardBasedVideoLeftApplication(const AdSender&, const AdEventArgs&) {
    write("HandleRewardBasedVideoLeftApplication event received");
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

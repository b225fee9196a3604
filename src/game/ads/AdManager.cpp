/*
 * Keeps one manager alive across scenes and runs its banner, two interstitials and rewarded video.
 * awake() must come first: it sets the log that every handler copy takes along, then the SDK the
 * requests need. A banner or interstitial request drops the old ad, creates a new one, subscribes
 * the handlers and only then loads. The rewarded video is one shared object, subscribed once and
 * loaded again as needed. On destruction, the ads and their subscriptions are handed to the
 * runtime, so they outlive the manager.
 */
#include "game/ads/AdManager.h"

#include "engine/schema/Schema.h"
#include "engine/services/Log.h"
#include "game/common/Platform.h"

namespace crown::game {

using namespace crown::engine;

Ref<AdManager> AdManager::instance;

namespace {
// Subscribes a copy of the handlers' `handle` to `event`, kept in `into`.
template <class Payload>
void bind(std::vector<AdSubscription>& into, AdEvent<Payload>& event, const AdHandlers& h,
          void (AdHandlers::*handle)(const AdSender&, const Payload&) const) {
    // The lambda owns its copy of the handlers and never captures the manager. Payload is deduced
    // from both the event and the handler, so pairing a handler with an event of another type does
    // not compile.
    into.push_back(event.subscribe(
        [h, handle](const AdSender& sender, const Payload& args) { (h.*handle)(sender, args); }));
}
}  // namespace

void AdManager::awake() {
    const Platform platform(*this);
    log_ = &platform.log();  // lives as long as the runtime, which holds what the ads leave
    write("AdManager Called");
    if (instance) {
        // A later copy (one in every level): it goes with its whole object
        // now, so its first frame, and with it a second banner, never comes.
        platform.destroyImmediate(object());
        // Nothing may touch this object after its destruction. The copy leaves `instance` alone
        // and has made no ads, so its onDestroy() hands nothing over.
        return;
    }
    platform.keepAcrossLoads(object());
    instance = object().ref(this);
    sdk_ = platform.ads();
    // Without an SDK this object still stays the instance: requests then do nothing, and the show
    // calls log that no ad is ready.
    if (!sdk_) {
        warn(": this runtime has no ads SDK; no ads will be requested");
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
    // These are dropped rather than handed over: the shared video lives on, and a later manager
    // subscribes its own handlers to it, which would double each line.
    rewardedSubscriptions_.clear();
    forgetGoneAds();
    // The subscriptions count too: a replaced ad may still be reporting although its slot is
    // empty.
    if (!bannerView && !interstitial_static && !interstitial_video && subscriptions_.empty())
        return;
    // Members are destroyed in reverse order, so the subscriptions end before the references to
    // their ads are released.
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
    // The manager's own reference has to go before the sweep below, or it would keep the old ad
    // alive and its subscriptions with it.
    bannerView.reset();
    forgetGoneAds();
    if (!sdk_) return;
    bannerView = sdk_->createBanner(bn, AdSize::FullWidth, AdPosition::Bottom);
    BannerView& banner = *bannerView;
    const AdHandlers h = handlers();
    auto& subs = subscriptions_;
    // All handlers are attached before loadAd(), so even a load that fails at once is reported.
    bind(subs, banner.onAdLoaded, h, &AdHandlers::HandleAdLoaded);
    bind(subs, banner.onAdFailedToLoad, h, &AdHandlers::HandleAdFailedToLoad);
    bind(subs, banner.onAdOpening, h, &AdHandlers::HandleAdOpened);
    bind(subs, banner.onAdClosed, h, &AdHandlers::HandleAdClosed);
    bind(subs, banner.onAdLeavingApplication, h, &AdHandlers::HandleAdLeftApplication);
    banner.loadAd(CreateAdRequest());
}

void AdManager::RequestInterstitial_Static() {
    requestInterstitial(interstitial_static, inter_static, InterstitialFormat::Static);
}

void AdManager::RequestInterstitial_Video() {
    requestInterstitial(interstitial_video, inter_video, InterstitialFormat::Video);
}

// `slot` refers to the member itself, so the new ad lands there; requesting the video interstitial
// leaves the static one as it is.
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
    auto& subs = subscriptions_;
    bind(subs, ad.onAdLoaded, h, &AdHandlers::HandleInterstitialLoaded);
    bind(subs, ad.onAdFailedToLoad, h, &AdHandlers::HandleInterstitialFailedToLoad);
    bind(subs, ad.onAdOpening, h, &AdHandlers::HandleInterstitialOpened);
    bind(subs, ad.onAdClosed, h, &AdHandlers::HandleInterstitialClosed);
    bind(subs, ad.onAdLeavingApplication, h, &AdHandlers::HandleInterstitialLeftApplication);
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

// Needs `rewardBasedVideo` to be set, as awake() does just before the call. These subscriptions
// have a list of their own because onDestroy() ends them while the others go on.
void AdManager::subscribeRewardedVideo() {
    RewardBasedVideoAd& video = *rewardBasedVideo;
    const AdHandlers h = handlers();
    auto& subs = rewardedSubscriptions_;
    bind(subs, video.onAdLoaded, h, &AdHandlers::HandleRewardBasedVideoLoaded);
    bind(subs, video.onAdFailedToLoad, h, &AdHandlers::HandleRewardBasedVideoFailedToLoad);
    bind(subs, video.onAdOpening, h, &AdHandlers::HandleRewardBasedVideoOpened);
    bind(subs, video.onAdStarted, h, &AdHandlers::HandleRewardBasedVideoStarted);
    bind(subs, video.onAdClosed, h, &AdHandlers::HandleRewardBasedVideoClosed);
    bind(subs, video.onAdRewarded, h, &AdHandlers::HandleRewardBasedVideoRewarded);
    bind(subs, video.onAdLeavingApplication, h, &AdHandlers::HandleRewardBasedVideoLeftApplication);
}

void AdManager::RequestRewardBasedVideo() {
    // No handlers are bound here: binding on each request would write every line twice from the
    // second one on. Without an SDK the pointer is null and the request is skipped.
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
    // Scenes reach these operations by name, for example from a button's onClick, so renaming one
    // breaks the bindings that use it.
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

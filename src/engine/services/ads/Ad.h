#pragma once
// What banners, interstitials and the rewarded video share: an ad unit id, a
// load that completes on the SDK's worker thread, and the notifications of
// loading, opening, closing and leaving the application.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/services/ads/AdEvent.h"
#include "engine/services/ads/AdRequest.h"

namespace crown::engine {

class AdsSdk;

enum class AdState { Idle, Loading, Loaded, Failed, Showing, Closed, Destroyed };

class Ad : public std::enable_shared_from_this<Ad> {
public:
    virtual ~Ad() = default;
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    AdKind kind() const { return kind_; }
    // A video plays before it may be closed: the rewarded video, and an
    // interstitial made as one. The front end counts down its close button.
    bool isVideo() const { return video_; }
    std::string adUnitId() const;
    AdState state() const;

    AdEvent<AdEventArgs> onAdLoaded;
    AdEvent<AdFailedToLoadEventArgs> onAdFailedToLoad;
    AdEvent<AdEventArgs> onAdOpening;
    AdEvent<AdEventArgs> onAdClosed;
    AdEvent<AdEventArgs> onAdLeavingApplication;

    // The front end's side: the player closed the ad on screen, or tapped it.
    // Both notify from the worker thread; a tap opens nothing.
    void closeByUser();
    void tapByUser();

protected:
    Ad(AdsSdk& sdk, AdKind kind, std::string adUnitId, bool video = false);

    // Starts a load; a load still running is superseded and never reports.
    void startLoad(std::string adUnitId);
    bool loaded() const;
    // Shows a loaded ad; anything else is ignored.
    void startShow();
    // Nothing the ad had under way reports any more, except that an ad being
    // shown stays up until it is closed, as a native full-screen ad outlives
    // the handle that showed it: the next level may replace its slot at once.
    void markDestroyed();

    // Extra notifications of a kind, raised with the ad's lock held.
    virtual void raiseShown(const AdSender&) {}
    virtual void raiseBeforeClose(const AdSender&) {}

private:
    friend class AdsSdk;
    AdSender senderLocked() const { return {kind_, adUnitId_}; }
    void finishLoad(std::uint64_t generation, bool filled, const std::string& message);
    void open(std::uint64_t generation);
    void close(std::uint64_t generation);
    void leave(std::uint64_t generation);

    AdsSdk* sdk_;  // main thread only; null once the SDK is gone
    const AdKind kind_;
    const bool video_;
    // Held while notifications are raised, so no notification of an ad can
    // arrive once the main thread has destroyed or replaced what it was about.
    mutable std::mutex mutex_;
    std::string adUnitId_;
    AdState state_ = AdState::Idle;
    std::uint64_t generation_ = 0;  // bumped by every load and show
    bool destroyWhenClosed_ = false;
};

}  // namespace crown::engine

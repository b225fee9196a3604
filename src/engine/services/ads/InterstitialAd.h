#pragma once
// A full-screen ad: load it, ask whether it is loaded, show it once, destroy it.
#include "engine/services/ads/Ad.h"

namespace crown::engine {

// What an interstitial shows: a static picture, or a video that plays before it may be closed.
enum class InterstitialFormat { Static, Video };

class InterstitialAd : public Ad {
public:
    void loadAd(const AdRequest& /*request*/) { startLoad(adUnitId()); }
    bool isLoaded() const { return loaded(); }
    // Returns at once; opening and closed follow from the worker thread.
    void show() { startShow(); }
    void destroy() { markDestroyed(); }

private:
    friend class AdsSdk;
    InterstitialAd(AdsSdk& sdk, std::string adUnitId, InterstitialFormat format)
        : Ad(sdk, AdKind::Interstitial, std::move(adUnitId), format == InterstitialFormat::Video) {}
};

}  // namespace crown::engine

#pragma once
// A full-screen ad: load it, ask whether it is loaded, show it once, destroy it.
#include "engine/services/ads/Ad.h"

namespace crown::engine {

class InterstitialAd : public Ad {
public:
    void loadAd(const AdRequest& /*request*/) { startLoad(adUnitId()); }
    bool isLoaded() const { return loaded(); }
    // Returns at once; opening and closed follow from the worker thread.
    void show() { startShow(); }
    void destroy() { markDestroyed(); }

private:
    friend class AdsSdk;
    InterstitialAd(AdsSdk& sdk, std::string adUnitId)
        : Ad(sdk, AdKind::Interstitial, std::move(adUnitId)) {}
};

}  // namespace crown::engine

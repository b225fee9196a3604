#pragma once
// A banner: shown on its own once loaded, at a fixed place on the screen,
// until it is destroyed.
#include <memory>

#include "engine/services/ads/Ad.h"

namespace crown::engine {

// Full width is as wide as the screen, with the height the SDK picks for the
// screen (AdsSdk::bannerHeightDp).
enum class AdSize { FullWidth };
enum class AdPosition { Top, Bottom };

class BannerView : public Ad {
public:
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

    void loadAd(const AdRequest& /*request*/) { startLoad(adUnitId()); }
    void destroy() { markDestroyed(); }

private:
    friend class AdsSdk;
    BannerView(AdsSdk& sdk, std::string adUnitId, AdSize size, AdPosition position)
        : Ad(sdk, AdKind::Banner, std::move(adUnitId)), size_(size), position_(position) {}

    const AdSize size_;
    const AdPosition position_;
};

}  // namespace crown::engine

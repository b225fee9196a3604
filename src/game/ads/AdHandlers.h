#pragma once
// The ad manager's seventeen notification handlers. Each writes exactly one
// line to the log and does nothing else. They hold nothing but the log, so a
// copy of them runs safely on the SDK's thread for as long as the ads it
// listens to, also after the manager that subscribed it is gone.
#include <string_view>

#include "engine/services/ads/AdEvent.h"

namespace crown::engine {
class Log;
}

namespace crown::game {

class AdHandlers {
public:
    // Banner.
    void HandleAdLoaded(const engine::AdSender& sender, const engine::AdEventArgs& args) const;
    void HandleAdFailedToLoad(const engine::AdSender& sender,
                              const engine::AdFailedToLoadEventArgs& args) const;
    void HandleAdOpened(const engine::AdSender& sender, const engine::AdEventArgs& args) const;
    void HandleAdClosed(const engine::AdSender& sender, const engine::AdEventArgs& args) const;
    void HandleAdLeftApplication(const engine::AdSender& sender,
                                 const engine::AdEventArgs& args) const;
    // Both interstitials.
    void HandleInterstitialLoaded(const engine::AdSender& sender,
                                  const engine::AdEventArgs& args) const;
    void HandleInterstitialFailedToLoad(const engine::AdSender& sender,
                                        const engine::AdFailedToLoadEventArgs& args) const;
    void HandleInterstitialOpened(const engine::AdSender& sender,
                                  const engine::AdEventArgs& args) const;
    void HandleInterstitialClosed(const engine::AdSender& sender,
                                  const engine::AdEventArgs& args) const;
    void HandleInterstitialLeftApplication(const engine::AdSender& sender,
                                           const engine::AdEventArgs& args) const;
    // The rewarded video.
    void HandleRewardBasedVideoLoaded(const engine::AdSender& sender,
                                      const engine::AdEventArgs& args) const;
    void HandleRewardBasedVideoFailedToLoad(const engine::AdSender& sender,
                                            const engine::AdFailedToLoadEventArgs& args) const;
    void HandleRewardBasedVideoOpened(const engine::AdSender& sender,
                                      const engine::AdEventArgs& args) const;
    void HandleRewardBasedVideoStarted(const engine::AdSender& sender,
                                       const engine::AdEventArgs& args) const;
    void HandleRewardBasedVideoClosed(const engine::AdSender& sender,
                                      const engine::AdEventArgs& args) const;
    void HandleRewardBasedVideoRewarded(const engine::AdSender& sender,
                                        const engine::Reward& args) const;
    void HandleRewardBasedVideoLeftApplication(const engine::AdSender& sender,
                                               const engine::AdEventArgs& args) const;

protected:
    // Lines go nowhere until a log is set.
    void write(std::string_view line) const;
    engine::Log* log_ = nullptr;  // thread-safe; written from the SDK's thread
};

}  // namespace crown::game

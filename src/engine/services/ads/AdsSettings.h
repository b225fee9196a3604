#pragma once
// How the local ads stand-in behaves: what the simulator's --ads-fill,
// --ads-latency and offline switches set.
#include <cstdint>
#include <string>

namespace crown::engine {

struct AdsSettings {
    // Chance from 0 to 1 that a load with a non-empty ad unit id is filled;
    // the rest fail with "No fill".
    double fillRate = 1.0;
    // Seconds from a load to its loaded or failed notification.
    double latencySeconds = 0.5;
    // Every load fails with "Network error".
    bool offline = false;
    // Above 0: a shown interstitial or rewarded video closes itself after this
    // many seconds (the simulator, which has nobody to press close). At 0 it
    // stays up until the front end closes it.
    double autoCloseSeconds = 0.0;
    // Screen height in density-independent pixels; picks the banner height.
    float screenHeightDp = 640.0f;
    // What a rewarded video that was watched to the end grants.
    std::string rewardType = "coins";
    double rewardAmount = 10.0;
    // Seeds the fill draws (kept apart from the game's generator).
    std::uint64_t seed = 1;
    // Time moves only through AdsSdk::advance, and notifications are raised
    // only inside it, in due order: the simulator and tests stay reproducible.
    // Otherwise the worker follows the wall clock.
    bool manualClock = false;

    // Empty when every value is usable, else what is wrong with the first bad one.
    [[nodiscard]] std::string problem() const;
};

}  // namespace crown::engine

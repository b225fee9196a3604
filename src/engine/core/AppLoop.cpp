#include "engine/core/AppLoop.h"

#include "engine/core/Runtime.h"
#include "engine/services/ads/AdsSdk.h"

namespace crown::engine {

bool AppLoop::heldByAd() const {
    AdsSdk* ads = runtime_.services().ads;
    return ads && ads->shownAd() != nullptr;
}

bool AppLoop::turn(float seconds) {
    ++turns_;
    const bool held = heldByAd();
    if (held)
        ++heldTurns_;
    else
        runtime_.frame(seconds);
    // An ad shown during this frame starts its clock here, and the next turn is held.
    if (AdsSdk* ads = runtime_.services().ads) ads->advance(seconds);
    return !held;
}

}  // namespace crown::engine

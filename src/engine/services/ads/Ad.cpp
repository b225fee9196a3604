/*
 * Carries an ad through loading, showing, closing and destruction. The main loop changes the state
 * under the ad's mutex, then hands the follow-up to the SDK's worker as a task stamped with the
 * current generation. When the task runs, it takes the same mutex and does nothing if the
 * generation or the state has moved on, so outdated work needs no cancelling. Each task holds a
 * shared pointer that keeps the ad alive until then.
 */
#include "engine/services/ads/Ad.h"

#include "engine/services/ads/AdsSdk.h"

namespace crown::engine {

Ad::Ad(AdsSdk& sdk, AdKind kind, std::string adUnitId, bool video)
    : sdk_(&sdk), kind_(kind), video_(video), adUnitId_(std::move(adUnitId)) {}

std::string Ad::adUnitId() const {
    std::lock_guard lock(mutex_);
    return adUnitId_;
}

AdState Ad::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool Ad::loaded() const {
    return state() == AdState::Loaded;
}

// Two loads in a row take, say, generations 1 and 2; when the first one's task arrives, 1 no
// longer matches and it ends without a notification. The outcome is settled here on the calling
// thread, and the task only delivers it after the latency.
void Ad::startLoad(std::string adUnitId) {
    if (!sdk_) return;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ == AdState::Destroyed) return;
        adUnitId_ = adUnitId;
        state_ = AdState::Loading;
        generation = ++generation_;
    }
    const AdsSdk::LoadOutcome outcome = sdk_->decideLoad(adUnitId);
    sdk_->worker().schedule(sdk_->settings().latencySeconds,
                            [self = shared_from_this(), generation, outcome] {
                                self->finishLoad(generation, outcome.filled, outcome.message);
                            });
}

void Ad::finishLoad(std::uint64_t generation, bool filled, const std::string& message) {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || state_ != AdState::Loading) return;
    state_ = filled ? AdState::Loaded : AdState::Failed;
    if (filled) {
        // senderLocked() reads the id directly, because adUnitId() would lock the mutex already
        // held here.
        onAdLoaded.raise(senderLocked(), {});
    } else {
        onAdFailedToLoad.raise(senderLocked(), {message});
    }
}

void Ad::startShow() {
    if (!sdk_) return;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ != AdState::Loaded) return;
        state_ = AdState::Showing;
        generation = ++generation_;
    }
    // The lock is released first: the show listener receives this ad, and reading its state or
    // unit id locks the same mutex.
    sdk_->adShown(*this);
    auto self = shared_from_this();
    sdk_->worker().schedule(0.0, [self, generation] { self->open(generation); });
    if (const double after = sdk_->settings().autoCloseSeconds; after > 0.0)
        sdk_->worker().schedule(after, [self, generation] { self->close(generation); });
}

void Ad::open(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || state_ != AdState::Showing) return;
    const AdSender sender = senderLocked();
    onAdOpening.raise(sender, {});
    raiseShown(sender);
}

void Ad::close(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    // If the player's close and the timed one both arrive, the first leaves Showing and the second
    // returns here, so onAdClosed is raised once per show.
    if (generation != generation_ || state_ != AdState::Showing) return;
    state_ = destroyWhenClosed_ ? AdState::Destroyed : AdState::Closed;
    const AdSender sender = senderLocked();
    raiseBeforeClose(sender);
    onAdClosed.raise(sender, {});
}

void Ad::leave(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    // A banner is tappable while it is loaded, the others while they are up.
    const AdState tappable = kind_ == AdKind::Banner ? AdState::Loaded : AdState::Showing;
    if (state_ != tappable) return;
    onAdLeavingApplication.raise(senderLocked(), {});
}

void Ad::closeByUser() {
    if (!sdk_) return;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ != AdState::Showing) return;
        generation = generation_;
    }
    sdk_->worker().schedule(0.0,
                            [self = shared_from_this(), generation] { self->close(generation); });
}

void Ad::tapByUser() {
    if (!sdk_) return;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
    }
    sdk_->worker().schedule(0.0,
                            [self = shared_from_this(), generation] { self->leave(generation); });
}

void Ad::markDestroyed() {
    std::lock_guard lock(mutex_);
    // The generation is left alone here, so a close already scheduled, or one the player asks for
    // later, still matches and ends the ad as Destroyed.
    if (state_ == AdState::Showing) {
        destroyWhenClosed_ = true;
        return;
    }
    state_ = AdState::Destroyed;
    ++generation_;
}

}  // namespace crown::engine

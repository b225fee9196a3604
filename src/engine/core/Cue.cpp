/*
 * Keeps listeners in a list that the channel owns and subscriptions reference weakly, so
 * cancelling after the channel has gone touches no list.
 */
#include "engine/core/Cue.h"

#include <algorithm>
#include <utility>

namespace crown::engine {

struct CueChannel::Subscription::Entry {
    explicit Entry(Listener l) : listener(std::move(l)) {}
    Listener listener;
    bool live = true;
};

// Cancels the old listener first; otherwise its entry would stay in the channel's list with
// nothing left to cancel it.
CueChannel::Subscription& CueChannel::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        cancel();
        list_ = std::move(other.list_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

// Clearing the flag reaches a raise already under way, whose copied list still holds this entry. A
// second cancel does nothing.
void CueChannel::Subscription::cancel() {
    if (!entry_) return;
    entry_->live = false;
    if (auto list = list_.lock()) std::erase(*list, entry_);
    entry_.reset();
    list_.reset();
}

CueChannel::Subscription CueChannel::subscribe(Listener listener) {
    auto entry = std::make_shared<Subscription::Entry>(std::move(listener));
    entries_->push_back(entry);
    return Subscription(entries_, std::move(entry));
}

void CueChannel::raise(const Cue& cue) const {
    if (entries_->empty()) return;
    // A copy: a listener may subscribe or cancel while it is called.
    const Entries listeners = *entries_;
    for (const auto& entry : listeners)
        if (entry->live) entry->listener(cue);
}

}  // namespace crown::engine

#pragma once
// Notifications of an ad. Handlers run on the SDK's worker thread; a handler
// must not call back into the ad that raised it.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace crown::engine {

enum class AdKind { Banner, Interstitial, RewardedVideo };

// Who raised a notification: a copy, so a handler never reaches into an ad
// that the main thread may be replacing.
struct AdSender {
    AdKind kind = AdKind::Banner;
    std::string adUnitId;
};

struct AdEventArgs {};

struct AdFailedToLoadEventArgs {
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

// Keeps a handler subscribed; dropping it unsubscribes, and waits for a call
// of the handler in progress on the worker thread to return, so whatever the
// handler refers to may go away right after.
class AdSubscription {
public:
    AdSubscription() = default;
    AdSubscription(std::weak_ptr<const void> source, std::function<void()> cancel)
        : source_(std::move(source)), cancel_(std::move(cancel)) {}
    AdSubscription(AdSubscription&& other) noexcept
        : source_(std::exchange(other.source_, {})), cancel_(std::exchange(other.cancel_, {})) {}
    AdSubscription& operator=(AdSubscription&& other) noexcept {
        if (this != &other) {
            cancel();
            source_ = std::exchange(other.source_, {});
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    AdSubscription(const AdSubscription&) = delete;
    AdSubscription& operator=(const AdSubscription&) = delete;
    ~AdSubscription() { cancel(); }

    void cancel() {
        if (auto c = std::exchange(cancel_, {})) c();
    }
    // The ad it was made on is gone: nothing can be raised through it again.
    bool expired() const { return source_.expired(); }

private:
    std::weak_ptr<const void> source_;
    std::function<void()> cancel_;
};

template <class Payload>
class AdEvent {
public:
    using Handler = std::function<void(const AdSender&, const Payload&)>;

    AdEvent() : core_(std::make_shared<Core>()) {}
    AdEvent(const AdEvent&) = delete;
    AdEvent& operator=(const AdEvent&) = delete;

    // Handlers are called in the order they subscribed.
    [[nodiscard]] AdSubscription subscribe(Handler handler) {
        std::lock_guard lock(core_->mutex);
        const std::uint64_t id = core_->nextId++;
        core_->handlers.emplace_back(id, std::move(handler));
        return AdSubscription(core_, [weak = std::weak_ptr<Core>(core_), id] {
            if (auto core = weak.lock()) {
                std::lock_guard lock(core->mutex);
                std::erase_if(core->handlers, [id](const auto& h) { return h.first == id; });
            }
        });
    }

    // The lock is held while the handlers run: unsubscribing waits for them.
    void raise(const AdSender& sender, const Payload& payload) const {
        std::lock_guard lock(core_->mutex);
        for (const auto& [id, handler] : core_->handlers) handler(sender, payload);
    }

private:
    struct Core {
        std::mutex mutex;
        std::uint64_t nextId = 1;
        std::vector<std::pair<std::uint64_t, Handler>> handlers;
    };
    std::shared_ptr<Core> core_;
};

}  // namespace crown::engine

#pragma once
// A moment of the game worth hearing or showing: a runner thrown, a ball's
// hit, a tick of the countdown. The component that makes the moment happen
// raises it; whoever listens (the race's sounds, the screen's effects) hears
// it at once, within the same call. The engine names no kinds: the game keeps
// its own vocabulary, as it does for tags.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace crown::engine {

class SceneObject;

struct Cue {
    std::string_view kind;
    Vec3 position{0.0f};            // where it happened, in world space
    SceneObject* object = nullptr;  // the runner or thing it concerns; valid during the call
    float amount = 0.0f;            // what the kind measures (a step's ground speed, a count)
};

class CueChannel {
public:
    using Listener = std::function<void(const Cue&)>;

    // Listens until the subscription is destroyed; it may outlive the channel.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { cancel(); }
        Subscription(Subscription&& other) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        void cancel();

    private:
        friend class CueChannel;
        struct Entry;
        Subscription(std::weak_ptr<std::vector<std::shared_ptr<Entry>>> list,
                     std::shared_ptr<Entry> entry)
            : list_(std::move(list)), entry_(std::move(entry)) {}
        std::weak_ptr<std::vector<std::shared_ptr<Entry>>> list_;
        std::shared_ptr<Entry> entry_;
    };

    [[nodiscard]] Subscription subscribe(Listener listener);
    // Calls every listener in subscription order. A listener cancelled by an
    // earlier one in the same call is skipped; one added is first called for
    // the next cue.
    void raise(const Cue& cue) const;

private:
    using Entries = std::vector<std::shared_ptr<Subscription::Entry>>;
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

}  // namespace crown::engine

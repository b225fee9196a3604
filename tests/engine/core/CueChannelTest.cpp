// The cue channel: every live listener hears a cue at once, in the order it
// subscribed, and a subscription ends cleanly whichever of the two goes first.
#include "engine/core/Cue.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace crown::test {
namespace {

using engine::Cue;
using engine::CueChannel;

// The first subscription outlives the channel: ending it then must not touch
// the gone channel (AddressSanitizer watches).
TEST(CueChannel, ListenersHearEachCueInOrderUntilTheirSubscriptionEnds) {
    auto channel = std::make_unique<CueChannel>();
    std::vector<std::string> heard;
    auto first =
        channel->subscribe([&](const Cue& c) { heard.push_back("1:" + std::string(c.kind)); });
    std::optional<CueChannel::Subscription> second =
        channel->subscribe([&](const Cue& c) { heard.push_back("2:" + std::string(c.kind)); });
    channel->raise({.kind = "hit", .amount = 2.0f});
    second.reset();
    channel->raise({.kind = "go"});
    EXPECT_EQ(heard, (std::vector<std::string>{"1:hit", "2:hit", "1:go"}));
    channel.reset();
    first.cancel();
}

TEST(CueChannel, AListenerCancelledDuringACueIsNotCalledAfterwards) {
    CueChannel channel;
    int laterCalls = 0;
    CueChannel::Subscription later;
    auto canceller = channel.subscribe([&](const Cue&) { later.cancel(); });
    later = channel.subscribe([&](const Cue&) { ++laterCalls; });
    channel.raise({.kind = "throw"});
    channel.raise({.kind = "throw"});
    EXPECT_EQ(laterCalls, 0);
}

}  // namespace
}  // namespace crown::test

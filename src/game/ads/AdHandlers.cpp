/*
 * Turns each ad notification into one fixed log line. Every handler goes through write(), which
 * drops the line while no log is set. The sender is ignored throughout, so a line does not tell
 * which ad object raised it; only failures and rewards add details from their payload. The
 * handlers are const and change no member, which lets copies of them be called from another
 * thread.
 */
#include "game/ads/AdHandlers.h"

#include <charconv>
#include <string>

#include "engine/services/Log.h"

namespace crown::game {

using namespace crown::engine;

namespace {
// The amount as a double's default text: general format with up to 15
// significant digits, no decimal point for a whole number (10 -> "10",
// 2.5 -> "2.5"). to_chars ignores the locale, so the separator is always '.'.
std::string amountText(double amount) {
    // The longest result at 15 digits is 22 characters, as in -1.23456789012345e-308, so 64 bytes
    // always suffice and the conversion cannot run out of room.
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::general, 15);
    // to_chars writes no terminating zero; the end pointer alone gives the length.
    return std::string(buffer, result.ptr);
}
}  // namespace

void AdHandlers::write(std::string_view line) const {
    if (log_) log_->info(line);
}

void AdHandlers::HandleAdLoaded(const AdSender&, const AdEventArgs&) const {
    write("HandleAdLoaded event received");
}
void AdHandlers::HandleAdFailedToLoad(const AdSender&, const AdFailedToLoadEventArgs& args) const {
    // This text does not carry the method's own name, unlike the other lines; whatever searches
    // the log must look for HandleFailedToReceiveAd.
    write("HandleFailedToReceiveAd event received with message: " + args.message);
}
void AdHandlers::HandleAdOpened(const AdSender&, const AdEventArgs&) const {
    write("HandleAdOpened event received");
}
void AdHandlers::HandleAdClosed(const AdSender&, const AdEventArgs&) const {
    write("HandleAdClosed event received");
}
void AdHandlers::HandleAdLeftApplication(const AdSender&, const AdEventArgs&) const {
    write("HandleAdLeftApplication event received");
}

// The static and the video interstitial share these five handlers, so their lines read the same
// for both.
void AdHandlers::HandleInterstitialLoaded(const AdSender&, const AdEventArgs&) const {
    write("HandleInterstitialLoaded event received");
}
void AdHandlers::HandleInterstitialFailedToLoad(const AdSender&,
                                                const AdFailedToLoadEventArgs& args) const {
    write("HandleInterstitialFailedToLoad event received with message: " + args.message);
}
void AdHandlers::HandleInterstitialOpened(const AdSender&, const AdEventArgs&) const {
    write("HandleInterstitialOpened event received");
}
void AdHandlers::HandleInterstitialClosed(const AdSender&, const AdEventArgs&) const {
    write("HandleInterstitialClosed event received");
}
void AdHandlers::HandleInterstitialLeftApplication(const AdSender&, const AdEventArgs&) const {
    write("HandleInterstitialLeftApplication event received");
}

void AdHandlers::HandleRewardBasedVideoLoaded(const AdSender&, const AdEventArgs&) const {
    write("HandleRewardBasedVideoLoaded event received");
}
void AdHandlers::HandleRewardBasedVideoFailedToLoad(const AdSender&,
                                                    const AdFailedToLoadEventArgs& args) const {
    write("HandleRewardBasedVideoFailedToLoad event received with message: " + args.message);
}
void AdHandlers::HandleRewardBasedVideoOpened(const AdSender&, const AdEventArgs&) const {
    write("HandleRewardBasedVideoOpened event received");
}
void AdHandlers::HandleRewardBasedVideoStarted(const AdSender&, const AdEventArgs&) const {
    write("HandleRewardBasedVideoStarted event received");
}
void AdHandlers::HandleRewardBasedVideoClosed(const AdSender&, const AdEventArgs&) const {
    write("HandleRewardBasedVideoClosed event received");
}
void AdHandlers::HandleRewardBasedVideoRewarded(const AdSender&, const Reward& args) const {
    // An amount of 10 with the type "coins" ends the line in "for 10 coins". The video raises its
    // reward before it closes, so this line comes ahead of the closed one.
    write("HandleRewardBasedVideoRewarded event received for " + amountText(args.amount) + " " +
          args.type);
}
void AdHandlers::HandleRewardBasedVideoLeftApplication(const AdSender&, const AdEventArgs&) const {
    write("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace crown::game

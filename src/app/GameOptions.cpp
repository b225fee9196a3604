/*
 * Adds rows to a command's option parser, most with a small function that reads the text given and
 * stores the result. Such a function returns an empty string when the value is taken, or what was
 * expected when it is not; the setting is written after the checks, so a refused value leaves it
 * as it was. The functions hold references to the caller's variables, which must therefore outlive
 * the parsing.
 */
#include "app/GameOptions.h"

#include "engine/core/Time.h"

namespace crown::app {

namespace {
// A shorter frame than this no longer adds up to game time in a float clock.
constexpr double kShortestFrame = 1e-6;
// The help and the range message are typed by hand, so a change of the constant stops the build
// here until the wording follows.
static_assert(engine::Time::kMaxFrameStep == 1.0f / 3.0f, "the help says at most 1/3");
}  // namespace

void addGameOptions(OptionParser& parser, GameOptions& o) {
    parser
        .value("--level", "N", "load build index N first (default 0, the start scene)",
               [&o](std::string_view v) -> std::string {
                   auto n = wholeNumber<int>(v);
                   if (!n || *n < 0) return "expected a build index of 0 or more";
                   o.level = *n;
                   return {};
               })
        .flag("--fresh", "start from empty stored progress in a temporary directory", o.fresh)
        .value("--seed", "N", "seed the shared random generator (default: from entropy)",
               [&o](std::string_view v) -> std::string {
                   auto n = wholeNumber<std::uint64_t>(v);
                   if (!n) return "expected a whole number of 0 or more";
                   o.seed = *n;
                   return {};
               })
        .value("--ads-fill", "P", "chance from 0 to 1 that an ad load is filled (default 1)",
               [&o](std::string_view v) -> std::string {
                   auto p = realNumber(v);
                   // Both ends are allowed: 0 and 1 pass, 1.01 is refused.
                   if (!p || *p < 0.0 || *p > 1.0) return "expected a number from 0 to 1";
                   o.adsFill = *p;
                   return {};
               })
        .value("--ads-latency", "S", "seconds an ad takes to load (default 0.5)",
               [&o](std::string_view v) -> std::string {
                   auto s = realNumber(v);
                   // The limit is 1e12 frames of 1/3 s, about 3.33e11 seconds; the message rounds
                   // it down to 3.3e11.
                   if (!s || *s < 0.0 || *s > kLongestRun)
                       return "expected a number of seconds from 0 to 3.3e11 (the longest run)";
                   o.adsLatency = *s;
                   return {};
               })
        .optionalValue("--autopilot", "SKILL",
                       "the bot plays the player's runner: strong (default), weak (badly, so "
                       "it can lose), or like a person: careful, casual or twitchy",
                       [&o](std::string_view v) -> std::string {
                           // An option given without a skill arrives as empty text and means
                           // strong.
                           auto skill = game::Autopilot::skillNamed(v.empty() ? "strong" : v);
                           if (!skill)
                               return "expected nothing or one of strong, weak, careful, "
                                      "casual or twitchy";
                           o.autopilot = *skill;
                           return {};
                       });
}

void addFrameTime(OptionParser& parser, const char* name, const char* help, float& frameTime) {
    parser.value(name, "SECONDS", help, [&frameTime](std::string_view v) -> std::string {
        auto s = realNumber(v);
        // Compared as double, before narrowing: kMaxFrameStep is the float nearest 1/3, about
        // 0.33333334, so a typed 0.3333333333 passes and rounds to that same float.
        if (!s || *s < kShortestFrame || *s > double(engine::Time::kMaxFrameStep))
            return "expected a frame time from 0.000001 to 1/3 of a second";
        frameTime = static_cast<float>(*s);
        return {};
    });
}

}  // namespace crown::app

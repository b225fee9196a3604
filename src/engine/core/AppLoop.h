#pragma once
// One turn of the app's main loop, as a phone runs it. A fullscreen ad (an
// interstitial or a rewarded video) covers the game's activity, and the
// activity's loop stops until the ad closes: while one is on screen no frame
// of the game runs (no game time, no physics step, no routine) and only the
// ads' own clock moves on. The game resumes on the turn after the ad closes.
// Every front end (window, simulator, browser) turns the loop through here.

namespace crown::engine {

class Runtime;

class AppLoop {
public:
    explicit AppLoop(Runtime& runtime) : runtime_(runtime) {}

    // One turn of `seconds` of real time: a frame of the game unless a
    // fullscreen ad is up, then the ads' clock (when it is manual; the
    // wall clock moves by itself). True when the game ran.
    bool turn(float seconds);

    // Whether a fullscreen ad holds the game now.
    bool heldByAd() const;
    // Turns so far, with the game or held.
    long long turns() const { return turns_; }
    long long heldTurns() const { return heldTurns_; }

private:
    Runtime& runtime_;
    long long turns_ = 0;
    long long heldTurns_ = 0;
};

}  // namespace crown::engine

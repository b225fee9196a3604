/*
 * Releases scripted events as the clock reaches them. The script is one vector with next_ marking
 * the first event not yet played: everything before it is done, everything from it on is sorted by
 * time. Each call to play first merges newly fed lines into that tail, then pushes mouse and key
 * events into SDL's queue and hands screenshots and quits back to the caller.
 */
#include "render/InputScriptPlayer.h"

#include <algorithm>

#include <SDL.h>

namespace crown::render {

namespace {

// The SDL event a mouse or key line stands for.
SDL_Event sdlEvent(const ScriptedEvent& s, Uint32 windowId) {
    // Zeroed first, so fields not set below, such as a key's repeat flag, read as 0 and a scripted
    // key counts as a fresh press.
    SDL_Event e{};
    // SDL's mouse events carry whole units, so the fraction is dropped: 10.9 becomes 10.
    auto x = Sint32(s.position.x), y = Sint32(s.position.y);
    switch (s.kind) {
        case ScriptedEvent::Kind::MouseDown:
        case ScriptedEvent::Kind::MouseUp:
            e.type =
                s.kind == ScriptedEvent::Kind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = windowId;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = s.kind == ScriptedEvent::Kind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            break;
        case ScriptedEvent::Kind::MouseMove:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = windowId;
            // A scripted move reports the left button as held, whether or not a down came before
            // it.
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
            break;
        case ScriptedEvent::Kind::KeyDown:
        case ScriptedEvent::Kind::KeyUp:
            e.type = s.kind == ScriptedEvent::Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = windowId;
            e.key.state = s.kind == ScriptedEvent::Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = SDL_GetKeyFromName(s.key.c_str());
            e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
            break;
        case ScriptedEvent::Kind::Screenshot:
        case ScriptedEvent::Kind::Quit:
            break;
    }
    return e;
}

}  // namespace

InputScriptPlayer::InputScriptPlayer(std::vector<ScriptedEvent> script, bool fromStdin)
    : script_(std::move(script)) {
    if (fromStdin) feed_ = std::make_unique<ScriptFeed>();
}

// Fed lines join the queue in time order; a time already past is due now.
void InputScriptPlayer::takeFed() {
    if (!feed_) return;
    std::vector<ScriptedEvent> fed = feed_->take();
    if (fed.empty()) return;
    script_.insert(script_.end(), fed.begin(), fed.end());
    // Only the unplayed tail is sorted, as moving played events past next_ would play them again.
    // With next_ at 3 and the clock at 5, a line fed for time 2 lands at index 3 and plays in this
    // call.
    std::stable_sort(script_.begin() + std::ptrdiff_t(next_), script_.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.at < b.at; });
}

InputScriptPlayer::Requests InputScriptPlayer::play(double clock, unsigned windowId) {
    takeFed();
    Requests asked;
    while (next_ < script_.size() && script_[next_].at <= clock) {
        const ScriptedEvent& s = script_[next_++];
        if (s.kind == ScriptedEvent::Kind::Screenshot) {
            asked.screenshots.push_back(s.key);
        } else if (s.kind == ScriptedEvent::Kind::Quit) {
            asked.quit = true;
        } else {
            SDL_Event e = sdlEvent(s, windowId);
            SDL_PushEvent(&e);
        }
    }
    return asked;
}

}  // namespace crown::render

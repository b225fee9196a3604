/*
 * Runs the game a step at a time and routes the pointer between the game, the scene's buttons and
 * the overlays. A step advances the clock, queues scripted input, notes a newly shown ad, handles
 * events, simulates, draws, saves screenshots and swaps. Press and release work as a pair: the
 * press records what it landed on in the pressed fields and captured_, and the release acts on
 * that record. The order is open, begin, then step until it returns false.
 */
#include "render/PlayLoop.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/services/SoundPlayer.h"
#include "engine/services/ads/AdsSdk.h"
#include "engine/ui/Button.h"
#include "render/Screenshot.h"

namespace crown::render {

using namespace engine;

namespace {
// A video interstitial can be closed only after this long, as video ads do.
constexpr double kVideoCloseDelay = 5.0;
}  // namespace

// script_ takes its events out of settings_, so settings_ has to be initialised first. The
// screenshots are sorted because takeScreenshots looks no further than the front one.
PlayLoop::PlayLoop(Runtime& runtime, PlaySettings settings)
    : runtime_(runtime),
      settings_(std::move(settings)),
      script_(std::move(settings_.script), settings_.scriptFromStdin) {
    std::sort(settings_.screenshots.begin(), settings_.screenshots.end(),
              [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.at < b.at; });
}

PlayLoop::~PlayLoop() {
    // The input system may still point at input_, a member of this loop, so it is detached before
    // the members go. This also means the runtime has to outlive the loop.
    if (auto* input = runtime_.system<Input>()) input->setBackend(nullptr);
    // The renderer was built on the window, so it goes first.
    renderer_.reset();
    window_.reset();
}

bool PlayLoop::open(std::string& error) {
    // Drags that leave the window must be seen leaving it.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    window_ = Window::open(settings_.window, error);
    if (!window_) return false;
    renderer_ = std::make_unique<FrameRenderer>(*window_);
    if (!renderer_->init(error)) return false;
    using PauseButton = PlaySettings::PauseButton;
    // Decided once here: a touch device attached later does not bring the button up.
    pauseButton_ =
        settings_.pauseButton == PauseButton::Shown ||
        (settings_.pauseButton == PauseButton::IfTouchScreen && SDL_GetNumTouchDevices() > 0);
    return true;
}

std::shared_ptr<Ad> PlayLoop::shownAd() const {
    AdsSdk* ads = runtime_.services().ads;
    return ads ? ads->shownAd() : nullptr;
}

void PlayLoop::updateShownAd() {
    auto ad = shownAd();
    // Compared by address, so the rest runs once per change of ad, including the change to none.
    if (ad.get() == adOnScreen_) return;
    adOnScreen_ = ad.get();
    adShownAt_ = clock_;
    if (!ad) return;
    input_.releaseAll();  // the ad covers the game: no finger stays on it
    if (!observer_) return;
    Rect close = interstitialCloseRect(hudSize(), renderer_->uiScale());
    // The close button's centre is in the HUD's frame; adding the origin gives the observer a
    // point in window units.
    observer_->adShown(*ad, hudOrigin() + 0.5f * (close.min + close.max),
                       ad->isVideo() ? kVideoCloseDelay : 0.0);
}

void PlayLoop::begin() {
    // A backend supplied from outside takes precedence over the loop's own window input.
    if (auto* input = runtime_.system<Input>()) input->setBackend(backend_ ? backend_ : &input_);
}

bool PlayLoop::step(double elapsed) {
    if (quit_) return false;
    // A positive fixedDt replaces the measured time, so clock_, and with it the script and the
    // screenshot times, advances equally however long a frame takes.
    float dt = settings_.fixedDt > 0.0f ? settings_.fixedDt : float(elapsed);
    clock_ += dt;

    // Queued before the poll below, so scripted events are handled in the step in which they fall
    // due.
    InputScriptPlayer::Requests asked = script_.play(clock_, SDL_GetWindowID(window_->sdl()));
    for (std::string& path : asked.screenshots)
        settings_.screenshots.insert(settings_.screenshots.begin(), {clock_, std::move(path)});
    if (asked.quit) quitAfterFrame_ = true;
    // Comes before the events, so a tap in this step finds the ad's start time already set.
    updateShownAd();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    // A quit event ends the loop without another frame, while a scripted quit still gets this
    // frame drawn and its screenshots saved.
    if (quit_) return false;
    if (auto* input = runtime_.system<Input>()) input->setScreenSize(window_->drawableSize());

    using Clock = std::chrono::steady_clock;
    auto started = Clock::now();
    // Behind a fullscreen ad the game holds; the frozen view is drawn under the ad.
    loop_.turn(dt);
    auto simulated = Clock::now();
    renderer_->render(runtime_, overlays(), &effects_);
    // Taken between drawing and swapping, as OpenGL leaves the back buffer undefined after a swap.
    takeScreenshots();
    window_->swap();
    // The first figure is the simulation; the second covers drawing, screenshots and the swap.
    stepTimes_ = {std::chrono::duration<double>(simulated - started).count(),
                  std::chrono::duration<double>(Clock::now() - simulated).count()};

    if (quitAfterFrame_ || (settings_.quitAt >= 0.0 && clock_ >= settings_.quitAt)) quit_ = true;
    return !quit_;
}

void PlayLoop::setHidden(bool hidden) {
    if (hidden && !paused_) {
        setPaused(true);
        // Set after setPaused, which clears it. A pause the player made before hiding leaves it
        // false, so showing the window again does not end that pause.
        pausedByHiding_ = true;
    } else if (!hidden && pausedByHiding_) {
        setPaused(false);
    }
}

void PlayLoop::handle(const SDL_Event& e) {
    const Vec2 windowSize = window_->size();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_KEYDOWN:
            // Without this check a held Escape would flip the pause at each key repeat.
            if (!e.key.repeat) {
                SDL_Keycode key = e.key.keysym.sym;
                if (key == SDLK_ESCAPE || key == SDLK_p) setPaused(!paused_);
                if (key == SDLK_F11) window_->setFullscreen(!window_->fullscreen());
                if (key == SDLK_m) toggleMute();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                pointerPressed({float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                pointerReleased({float(e.button.x), float(e.button.y)});
            break;
        case SDL_FINGERDOWN:
            // SDL gives finger positions as fractions of the window, so 0.5 in a window 800 wide
            // becomes 400.
            pointerPressed({e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y});
            break;
        case SDL_FINGERUP:
            pointerReleased({e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y});
            break;
        default:
            break;
    }
    // The pause panel and the ads take the pointers that go down on them; keys
    // still reach the game.
    bool pointer = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                   e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERDOWN ||
                   e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION;
    bool released = e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP;
    if (!(pointer && captured_)) input_.handle(e, windowSize, window_->drawableSize());
    // Cleared only after the test above, so the release that ends a captured press is withheld
    // from the game too.
    if (released) captured_ = false;
}

// A button is clicked when the pointer goes down and comes up on it. The HUD's
// rectangles are in its own frame, the window's safe area.
void PlayLoop::pointerPressed(Vec2 at) {
    const float scale = renderer_->uiScale();
    const Vec2 size = hudSize();
    at -= hudOrigin();
    const Overlays shown = overlays();
    pressedButton_.reset();
    pressedSound_ = false;
    pressedPause_ = false;
    // Assumed captured until nothing on top claims the press: each early return below leaves it
    // true, and the game then doesn't see this pointer.
    captured_ = true;
    if (paused_) {
        pressedResume_ = resumeButtonRect(size, scale).contains(at);
        return;
    }
    if (shown.interstitial) return;
    pressedSound_ = shown.soundButton && soundButtonRect(size, scale).contains(at);
    if (pressedSound_) return;
    pressedPause_ = shown.pauseButton && pauseButtonRect(size, scale).contains(at);
    if (pressedPause_) return;
    if (shown.bannerHeightDp > 0.0f &&
        bannerRect(size, scale, shown.bannerHeightDp, shown.bannerAtTop).contains(at))
        return;
    // A press on a scene button is not captured, so the game's input receives it as well.
    captured_ = false;
    if (Button* b = buttonAt(runtime_, at, size, scale)) pressedButton_ = b->object().ref(b);
}

void PlayLoop::pointerReleased(Vec2 at) {
    const float scale = renderer_->uiScale();
    const Vec2 size = hudSize();
    at -= hudOrigin();
    if (paused_) {
        // Needs both ends on the button, so a press elsewhere that slides onto it does not resume.
        if (pressedResume_ && resumeButtonRect(size, scale).contains(at)) setPaused(false);
        pressedResume_ = false;
        return;
    }
    const Overlays shown = overlays();
    if (pressedSound_) {
        pressedSound_ = false;
        if (soundButtonRect(size, scale).contains(at)) toggleMute();
        return;
    }
    if (pressedPause_) {
        pressedPause_ = false;
        if (pauseButtonRect(size, scale).contains(at)) setPaused(true);
        return;
    }
    // captured_ keeps a press that went to the game before the ad appeared from counting as a
    // click on the ad.
    if (auto ad = shownAd(); ad && captured_) {
        // Tapping an ad raises "leaving the application" and opens nothing; a
        // tap that just misses the close button is neither.
        if (interstitialCloseRect(size, scale).contains(at)) {
            // Three seconds into a video closableIn is 2, so the tap is swallowed without closing
            // or counting as a click.
            if (shown.closableIn <= 0.0f) ad->closeByUser();
        } else if (!interstitialCloseGuard(size, scale).contains(at)) {
            ad->tapByUser();
        }
        return;
    }
    if (AdsSdk* ads = runtime_.services().ads; ads && captured_ && shown.bannerHeightDp > 0.0f) {
        if (auto banner = ads->visibleBanner();
            banner && bannerRect(size, scale, shown.bannerHeightDp, shown.bannerAtTop).contains(at))
            banner->tapByUser();
        return;
    }
    // A scene load between press and release takes the button with it.
    Button* pressed = pressedButton_.get();
    pressedButton_.reset();
    // Looked up again at the release point: the button must still be active, enabled and topmost
    // there, or nothing is pressed.
    if (pressed && buttonAt(runtime_, at, size, scale) == pressed) pressed->press();
}

void PlayLoop::setPaused(bool paused) {
    // A repeated pause must stop here, or it would save the paused scale of 0 and resuming would
    // leave the game frozen.
    if (paused == paused_) return;
    paused_ = paused;
    pausedByHiding_ = false;
    if (paused) {
        scaleBeforePause_ = runtime_.time().timeScale();
        runtime_.time().setTimeScale(0.0f);
        input_.releaseAll();  // a finger held while pausing does not steer on
    } else {
        runtime_.time().setTimeScale(scaleBeforePause_);
    }
    // A press begun before the change does not click a scene button after it.
    pressedButton_.reset();
}

bool PlayLoop::muted() const {
    return sound_ && sound_->muted();
}

void PlayLoop::toggleMute() {
    if (!sound_) return;
    const bool muted = !sound_->muted();
    // When setMuted_ is set it replaces the direct call, so applying the change to the player is
    // left to it.
    if (setMuted_)
        setMuted_(muted);
    else
        sound_->setMuted(muted);
    if (observer_) observer_->soundSwitched(muted);
}

void PlayLoop::takeScreenshots() {
    auto& shots = settings_.screenshots;
    while (!shots.empty() && shots.front().at <= clock_) {
        Vec2 pixels = window_->drawableSize();
        std::string error;
        if (saveScreenshot(shots.front().path, int(pixels.x), int(pixels.y), error)) {
            if (observer_) observer_->screenshotSaved(shots.front().path);
        } else {
            if (observer_) observer_->screenshotFailed(error);
            ++failures_;
        }
        // Removed whether saved or failed, so a failure is counted once and not retried. It comes
        // last because the observer is given the path held in this entry.
        shots.erase(shots.begin());
    }
}

// Builds the overlay state afresh from the loop and the ad service, so drawing and hit testing
// follow the same rules. Without an ad service the ad fields keep their defaults.
Overlays PlayLoop::overlays() const {
    Overlays o;
    o.paused = paused_;
    o.soundButton = sound_ != nullptr;
    o.muted = muted();
    o.pauseButton = pauseButton_;
    AdsSdk* ads = runtime_.services().ads;
    if (!ads) return o;
    if (auto banner = ads->visibleBanner()) {
        o.bannerHeightDp = ads->bannerHeightDp();
        o.bannerAtTop = banner->position() == AdPosition::Top;
    }
    if (auto ad = ads->shownAd()) {
        o.interstitial = true;
        o.videoInterstitial = ad->isVideo();
        // An ad that updateShownAd has not noted yet counts as shown for 0 seconds. After 3.5
        // seconds a video has 5 - 3.5 = 1.5 left; other ads keep 0 and can be closed at once.
        double shownFor = ad.get() == adOnScreen_ ? clock_ - adShownAt_ : 0.0;
        if (o.videoInterstitial) o.closableIn = float(std::max(0.0, kVideoCloseDelay - shownFor));
    }
    return o;
}

}  // namespace crown::render

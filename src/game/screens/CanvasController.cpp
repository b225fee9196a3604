/*
 * Drives the race screen in one pass per frame: the countdown advances, the first finger's drag
 * becomes a steering vector of length one or zero, and the driver's vector is printed. That vector
 * lives in the static Inputed, which steer() copies to the driver only while a finger is on the
 * screen. The button operations show an interstitial if an ad manager exists, then load a scene by
 * build index. Unset references skip their own step and leave the others running.
 */
#include "game/screens/CanvasController.h"

#include <charconv>
#include <cmath>

#include "engine/schema/Schema.h"
#include "game/ads/AdManager.h"
#include "game/common/Cues.h"
#include "game/common/Platform.h"

namespace crown::game {

using namespace crown::engine;

Vec2 CanvasController::Inputed{0.0f};

namespace {
std::string fixedOneDigit(float v) {
    char buffer[64];
    // to_chars writes no terminator, so the string is built from the range it returns. The longest
    // finite float takes 42 characters (sign, 39 digits, point, one decimal), which fits the
    // buffer.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

// The live ad manager; without one the ad step is skipped with a warning and
// the caller goes on (a level still loads).
AdManager* adManager(const Platform& platform, const Component& from, std::string_view skipped) {
    AdManager* manager = AdManager::instance.get();
    if (!manager)
        platform.warning("no ad manager in this run: " + std::string(skipped) + " skipped",
                         &from.object());
    return manager;
}
}  // namespace

std::string CanvasController::readout(Vec2 steering) {
    return "(" + fixedOneDigit(steering.x) + ", " + fixedOneDigit(steering.y) + ")";
}

void CanvasController::start() {
    const Platform platform(*this);
    if (!score || !startText || !mover)
        platform.warning(
            "CanvasController needs score, startText and mover set; the steps "
            "without theirs are skipped",
            &object());
    if (AdManager* ads = adManager(platform, *this, "interstitial requests")) {
        ads->RequestInterstitial_Static();
        ads->RequestInterstitial_Video();
    }
}

void CanvasController::update() {
    countdown();
    steer();
    // Reads the driver's own vector after steer() has run, so the text shows this frame's
    // steering, and still shows the driver's value when no finger is down.
    if (TextElement* text = score.get(); text && mover) text->setText(readout(mover->inputed));
}

void CanvasController::countdown() {
    elapsedTime += Platform(*this).deltaTime();
    TextElement* text = startText.get();
    if (!text) return;
    if (elapsedTime < countdownLength) {
        // An elapsed time of 0.4 gives 3, 1.2 gives 2 and 2.9 gives 1. The branch ends before 3
        // seconds, so the count stays above 0, which cueCountdown() takes to mean GO.
        const int count = 3 - static_cast<int>(std::floor(elapsedTime));
        text->setText(std::to_string(count));
        cueCountdown(count, text->object());
    } else if (elapsedTime < countdownLength + 1.0f) {
        text->setText("GO");
        cueCountdown(0, text->object());
    } else {
        text->object().setActive(false);
    }
}

void CanvasController::cueCountdown(int count, SceneObject& text) {
    // The initial -1 matches no count, so the first 3 is cued. A long frame can jump from 3 to 1,
    // and then the 2 is neither shown nor cued.
    if (count == cuedCount_) return;
    cuedCount_ = count;
    if (count > 0)
        Platform(*this).cue(cues::kCountdown, text, static_cast<float>(count));
    else
        Platform(*this).cue(cues::kGo, text);
}

void CanvasController::steer() {
    const Platform platform(*this);
    if (platform.touchCount() < 1) return;  // no touch: the driver is left alone
    const Touch touch = platform.touch(0);  // only the first finger steers
    switch (touch.phase) {
        case TouchPhase::Began:
            touchStart = touch.position;
            Inputed = Vec2(0.0f);
            break;
        case TouchPhase::Moved: {
            const Vec2 drag = touch.position - touchStart;
            const float length = glm::length(drag);
            // Only the direction counts: a drag of (30, 40) has length 50 and gives (0.6, 0.8), as
            // a longer one the same way would. The dead zone also keeps a zero length out of the
            // division.
            Inputed = length > kDeadZone ? drag / length : Vec2(0.0f);
            break;
        }
        case TouchPhase::Ended:
            Inputed = Vec2(0.0f);
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            break;
    }
    // Runs in every phase, not just on a change, so a new driver after a scene load gets the kept
    // vector even from a finger held still.
    if (ThirdPersonUserControl* driver = mover.get()) driver->inputed = Inputed;
}

void CanvasController::restartClicked() {
    const Platform platform(*this);
    if (AdManager* ads = adManager(platform, *this, "the restart interstitial"))
        ads->ShowInterstitial_Static();
    platform.loadScene(platform.activeBuildIndex());
}

void CanvasController::taptoContinue() {
    const Platform platform(*this);
    if (AdManager* ads = adManager(platform, *this, "the continue interstitial"))
        ads->ShowInterstitial_Video();
    platform.loadScene(platform.activeBuildIndex() + 1);
}

void CanvasController::rateUsClicked() {
    Platform(*this).openUrl(storeUrl);
}

void describe(Schema<CanvasController>& s) {
    s.setting("score", &CanvasController::score);
    s.setting("startText", &CanvasController::startText);
    s.setting("mover", &CanvasController::mover);
    s.setting("storeUrl", &CanvasController::storeUrl);
    s.state("touchStart", &CanvasController::touchStart);
    s.state("elapsedTime", &CanvasController::elapsedTime);
    // A static member has no pointer-to-member, so a lambda reads it instead.
    s.state("Inputed", [](const CanvasController&) { return CanvasController::Inputed; });
    s.operation("restartClicked", &CanvasController::restartClicked);
    s.operation("taptoContinue", &CanvasController::taptoContinue);
    s.operation("rateUsClicked", &CanvasController::rateUsClicked);
}

CROWN_COMPONENT(CanvasController);

}  // namespace crown::game

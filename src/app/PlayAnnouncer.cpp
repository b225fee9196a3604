/*
 * Listens to the runtime and the play loop and turns their callbacks into printed lines stamped
 * with the loop's clock. Scene and panel events come from the runtime; ads, sound and screenshots
 * come from the loop. The lines on standard output are flushed as each event ends, so a program
 * reading through a pipe need not wait for a buffer to fill.
 */
#include "app/PlayAnnouncer.h"

#include <cstdio>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/services/ads/Ad.h"
#include "engine/ui/Button.h"
#include "game/common/Tags.h"
#include "render/HudLayout.h"

namespace crown::app {

using namespace engine;

// Both hold a plain pointer to this object from here on, so the runtime and the loop must outlive
// it.
PlayAnnouncer::PlayAnnouncer(Runtime& runtime, render::PlayLoop& loop)
    : runtime_(runtime), loop_(loop) {
    runtime_.addObserver(this);
    loop_.setObserver(this);
}

PlayAnnouncer::~PlayAnnouncer() {
    loop_.setObserver(nullptr);
    runtime_.removeObserver(this);
}

void PlayAnnouncer::sceneLoaded(int buildIndex, const std::string& name) {
    std::printf("crownrun play: scene %d (%s) loaded at %.2f s\n", buildIndex, name.c_str(),
                loop_.clock());
    std::fflush(stdout);
}

// A panel coming up is announced with where its buttons are, in window units
// (what a driving script clicks).
void PlayAnnouncer::activeFlagChanged(SceneObject& object, bool value) {
    // A flag can be set under a parent that is still inactive; nothing is visible then, so nothing
    // is announced.
    if (!value || !object.activeInHierarchy()) return;
    std::vector<const Button*> buttons;
    // Walks the panel's subtree with an explicit stack. The last child is popped first, so buttons
    // are listed in that order and not in the order of the children.
    std::vector<const Transform*> open = {&object.transform()};
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        // Skipping here also skips everything below, as the children are never pushed.
        if (!t->object().activeInHierarchy()) continue;
        if (const Button* b = t->object().get<Button>()) buttons.push_back(b);
        open.insert(open.end(), t->children().begin(), t->children().end());
    }
    if (buttons.empty()) return;
    std::printf("crownrun play: %s shown at %.2f s\n", object.path().c_str(), loop_.clock());
    for (const Button* b : buttons) {
        // The rectangle is worked out afresh from the current window size and scale, so the
        // printed point holds for the window as it is now. Corners at 100,40 and 300,100 give the
        // centre 200,70.
        render::Rect r = render::layoutRect(b->layout, loop_.windowSize(), loop_.uiScale());
        Vec2 centre = 0.5f * (r.min + r.max);
        std::printf("crownrun play:   button %s \"%s\" at %.0f %.0f\n", b->object().path().c_str(),
                    b->label.c_str(), centre.x, centre.y);
    }
    std::fflush(stdout);
}

void PlayAnnouncer::adShown(const Ad& ad, Vec2 closeAt, double closableAfter) {
    std::printf("crownrun play: %s ad %s shown at %.2f s; close at %.0f %.0f after %.1f s\n",
                ad.isVideo() ? "video" : "static", ad.adUnitId().c_str(), loop_.clock(), closeAt.x,
                closeAt.y, closableAfter);
    std::fflush(stdout);
}

void PlayAnnouncer::soundSwitched(bool muted) {
    std::printf("crownrun play: sound %s at %.2f s\n", muted ? "off" : "on", loop_.clock());
    std::fflush(stdout);
}

void PlayAnnouncer::screenshotSaved(const std::string& path) {
    std::printf("crownrun play: screenshot at %.2f s saved to %s", loop_.clock(), path.c_str());
    // Where the player is, so that a reader of the log can tell what the picture shows.
    if (const SceneObject* player = runtime_.findWithTag(game::tags::kPlayer)) {
        Vec3 p = player->transform().position();
        std::printf(" (player at %.2f %.2f %.2f)", p.x, p.y, p.z);
    }
    // What the frame cost the GL driver, for comparing frames and builds.
    const render::GlCounts calls = loop_.frameCalls();
    std::printf("; %d draw calls, %d state changes\n", calls.drawCalls, calls.stateChanges());
    std::fflush(stdout);
}

void PlayAnnouncer::screenshotFailed(const std::string& error) {
    std::fprintf(stderr, "crownrun play: %s\n", error.c_str());
}

}  // namespace crown::app

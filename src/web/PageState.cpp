/*
 * Takes a snapshot of the runtime and the play loop and returns it as one JSON string, changing
 * neither. Scene facts and draw counts are copied straight over; texts and buttons come from the
 * active scene objects, and the loop's own controls from its overlays. Both kinds of rectangle are
 * laid out with the same HUD size and scale, then moved by the same origin.
 */
#include "web/PageState.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextElement.h"
#include "render/Hud.h"
#include "render/HudLayout.h"
#include "render/PlayLoop.h"

namespace crown::web {

using namespace engine;

std::string pageState(const Runtime& runtime, const render::PlayLoop& loop, long long frames) {
    nlohmann::json state;
    state["frames"] = frames;
    state["scene"] = runtime.activeBuildIndex();
    state["sceneName"] = runtime.activeSceneName();
    state["paused"] = loop.paused();
    state["clock"] = loop.clock();
    const render::GlCounts calls = loop.frameCalls();
    state["drawCalls"] = calls.drawCalls;
    state["stateChanges"] = calls.stateChanges();
    state["glCalls"] = {
        {"programBinds", calls.programBinds}, {"vertexArrayBinds", calls.vertexArrayBinds},
        {"bufferBinds", calls.bufferBinds},   {"textureBinds", calls.textureBinds},
        {"toggles", calls.toggles},           {"fixedState", calls.fixedState},
        {"uniforms", calls.uniforms},         {"uploads", calls.uploads}};
    // Made as arrays from the start, so a screen without texts or buttons gives [] and not null.
    nlohmann::json texts = nlohmann::json::array(), buttons = nlohmann::json::array();
    // Centres in the window's units: the HUD's frame is its safe area.
    const Vec2 size = loop.hudSize(), origin = loop.hudOrigin();
    for (const SceneObject* o : runtime.objectsWith<TextElement, Button>()) {
        if (!o->activeInHierarchy()) continue;
        if (const TextElement* t = o->get<TextElement>()) texts.push_back(t->text());
        // A disabled button is left out, though a text on the same object is still listed.
        if (const Button* b = o->get<Button>(); b && b->enabled()) {
            render::Rect r = render::layoutRect(b->layout, size, loop.uiScale());
            // The layout knows nothing of the origin, so it is added here: a rectangle from (10,
            // 20) to (110, 60) with origin (0, 30) has its centre at (60, 70). Width and height
            // need no shift.
            Vec2 c = origin + 0.5f * (r.min + r.max);
            buttons.push_back({{"path", o->path()},
                               {"label", b->label},
                               {"x", c.x},
                               {"y", c.y},
                               {"width", r.size().x},
                               {"height", r.size().y}});
        }
    }
    state["texts"] = texts;
    state["buttons"] = buttons;
    // The loop's own controls on screen, by name, at their centres.
    const render::Overlays shown = loop.overlays();
    const float scale = loop.uiScale();
    nlohmann::json controls = nlohmann::json::object();
    auto add = [&](const char* name, render::Rect r) {
        Vec2 c = origin + 0.5f * (r.min + r.max);
        controls[name] = {{"x", c.x}, {"y", c.y}, {"width", r.size().x}, {"height", r.size().y}};
    };
    if (shown.soundButton) add("sound", render::soundButtonRect(size, scale));
    // Pause and resume hang on the same flag, so at most one of them is listed.
    if (shown.pauseButton && !shown.paused) add("pause", render::pauseButtonRect(size, scale));
    if (shown.paused) add("resume", render::resumeButtonRect(size, scale));
    if (shown.interstitial) add("adClose", render::interstitialCloseRect(size, scale));
    state["controls"] = controls;
    state["muted"] = loop.muted();
    // Without a tagged player the key is missing altogether, so a reader has to check for it.
    if (const SceneObject* player = runtime.findWithTag("Player")) {
        Vec3 p = player->transform().position();
        state["player"] = {p.x, p.y, p.z};
    }
    return state.dump();
}

}  // namespace crown::web

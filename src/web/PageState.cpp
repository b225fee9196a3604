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
    nlohmann::json texts = nlohmann::json::array(), buttons = nlohmann::json::array();
    const Vec2 size = loop.windowSize();
    for (const SceneObject* o : runtime.objectsWith<TextElement, Button>()) {
        if (!o->activeInHierarchy()) continue;
        if (const TextElement* t = o->get<TextElement>()) texts.push_back(t->text());
        if (const Button* b = o->get<Button>(); b && b->enabled()) {
            render::Rect r = render::layoutRect(b->layout, size, loop.uiScale());
            Vec2 c = 0.5f * (r.min + r.max);
            buttons.push_back({{"path", o->path()}, {"label", b->label}, {"x", c.x}, {"y", c.y}});
        }
    }
    const render::Rect soundButton = render::soundButtonRect(size, loop.uiScale());
    const Vec2 sound = 0.5f * (soundButton.min + soundButton.max);
    state["sound"] = {{"muted", loop.muted()}, {"x", sound.x}, {"y", sound.y}};
    state["texts"] = texts;
    state["buttons"] = buttons;
    if (const SceneObject* player = runtime.findWithTag("Player")) {
        Vec3 p = player->transform().position();
        state["player"] = {p.x, p.y, p.z};
    }
    return state.dump();
}

}  // namespace crown::web

#pragma once
// Reads the scene and lists what to draw: each active object is handed to
// its look (render/looks/): the one its Visual names, the body look for a
// runner's body parts, else one chosen by what each collider is (the still
// course, a moving obstacle or ball; a trigger stays hidden). A blob shadow
// goes under each runner and ball. It never writes to the scene.
#include <vector>

#include "engine/core/Math.h"
#include "render/DrawList.h"
#include "render/looks/RunnerBodies.h"

namespace crown::engine {
class Runtime;
}

namespace crown::render {

class SceneCollector {
public:
    // Replaces `out`'s contents with the scene as seen from its main camera,
    // moved by `shake` metres along the camera's right and up (the screen's
    // shake, which the game's camera never sees).
    void collect(const engine::Runtime& runtime, float aspect, DrawList& out,
                 engine::Vec2 shake = engine::Vec2(0.0f));

private:
    // Rebuilt every frame; kept to reuse their storage.
    RunnerBodies runners_;
    std::vector<engine::Vec3> shadowCasters_;
};

}  // namespace crown::render

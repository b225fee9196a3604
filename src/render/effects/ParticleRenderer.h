#pragma once
// Draws the screen effects' particles (ScreenEffects) in one call: each a
// quad, facing the camera or stretched along its axis, blended over the scene
// and hidden behind what stands in front of it; the red flash is one more
// quad of the same call, covering the screen. Needs a current GL context
// for its whole life.
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "render/DrawList.h"
#include "render/ShaderProgram.h"
#include "render/effects/ScreenEffects.h"

namespace crown::render {

class ParticleRenderer {
public:
    ParticleRenderer() = default;
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    bool init(std::string& error);
    // Draws into the scene just drawn from `view`; nothing without effects or
    // when they show nothing.
    void draw(const ScreenEffects* effects, const ViewSetup& view);
    int drawCalls() const { return drawCalls_; }

private:
    // A vertex: a particle's values and which corner of its triangle it is.
    struct Corner {
        ParticleInstance particle;
        engine::Vec2 corner;
    };
    static constexpr std::size_t kMaxParticles = ScreenEffects::kCapacity + 1;  // and the flash

    ShaderProgram program_;
    GLint viewProjection_ = -1, camera_ = -1, right_ = -1, up_ = -1;
    GLuint vao_ = 0, vertices_ = 0;
    std::vector<ParticleInstance> batch_;
    std::vector<Corner> corners_;
    int drawCalls_ = 0;
};

}  // namespace crown::render

/*
 * Draws the particles as one blended triangle list. draw() asks the effects for their instances,
 * copies each one three times with a different corner, and streams the copies into a single
 * buffer; the vertex shader places the corners and the fragment shader cuts the particle out of
 * its triangle. init() has to succeed before the first draw, because it builds the program and the
 * vertex layout used there.
 */
#include "render/effects/ParticleRenderer.h"

#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "render/CountedGl.h"

namespace crown::render {

using namespace engine;

namespace {

// The shape travels as a float in aAxis.w, and adding 0.5 rounds it back to a whole number. A zero
// axis means a particle that faces the camera. Otherwise the axis is half the particle's length
// and the size is half its width, laid at right angles to both the axis and the line to the
// camera; when those two are parallel there is no such direction, and the camera's up stands in.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aAxis;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColour;
flat out int vShape;
void main() {
    vCorner = aCorner;
    vColour = aColour;
    vShape = int(aAxis.w + 0.5);
    if (vShape == 3) {
        // The flash: the whole screen, on the near plane, in front of everything.
        gl_Position = vec4(aCorner, -1.0, 1.0);
        return;
    }
    vec3 centre = aCentreSize.xyz;
    float size = aCentreSize.w;
    vec3 along = uRight * size;
    vec3 across = uUp * size;
    if (dot(aAxis.xyz, aAxis.xyz) > 1e-10) {
        // Stretched along its axis, and as wide as its size seen from the camera.
        along = aAxis.xyz;
        vec3 side = cross(along, uCamera - centre);
        float l = length(side);
        across = l > 1e-6 ? side * (size / l) : uUp * size;
    }
    gl_Position = uViewProjection * vec4(centre + along * aCorner.x + across * aCorner.y, 1.0);
}
)";

// The triangle reaches past the square, so the part beyond 1 is discarded, except for the flash,
// which fills the screen. Halfway out, smoothstep(0.25, 1.0, 0.5) is about 0.26, so a soft
// particle keeps 74% of its alpha there.
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColour;
flat in int vShape;
out vec4 fragColour;
void main() {
    if (vShape != 3 && (abs(vCorner.x) > 1.0 || abs(vCorner.y) > 1.0)) discard;
    float alpha = vColour.a;
    // Puffs and streaks are soft to their rim; flakes are flat; the flash is
    // strongest at the screen's edges, leaving the runner in view.
    if (vShape < 2) alpha *= 1.0 - smoothstep(0.25, 1.0, length(vCorner));
    if (vShape == 3) alpha *= 0.35 + 0.65 * smoothstep(0.2, 1.3, length(vCorner));
    if (alpha <= 0.004) discard;
    fragColour = vec4(vColour.rgb, alpha);
}
)";

}  // namespace

ParticleRenderer::~ParticleRenderer() {
    // GL ignores the name 0, so this also works when init() failed early or never ran.
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vertices_);
}

bool ParticleRenderer::init(std::string& error) {
    if (!program_.build(kVertexShader, kFragmentShader, error)) return false;
    viewProjection_ = program_.uniform("uViewProjection");
    camera_ = program_.uniform("uCamera");
    right_ = program_.uniform("uRight");
    up_ = program_.uniform("uUp");

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    const auto stride = GLsizei(sizeof(Corner));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Corner, corner)));
    // A vertex holds a whole ParticleInstance, so each offset below is the particle's place in
    // Corner plus the field's place in the particle. No divisor is set: the values are read per
    // vertex, not per instance.
    const std::size_t offsets[] = {offsetof(ParticleInstance, centreSize),
                                   offsetof(ParticleInstance, colour),
                                   offsetof(ParticleInstance, axis)};
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i + 1);
        glVertexAttribPointer(i + 1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Corner, particle) + offsets[i]));
    }
    glBindVertexArray(0);
    // Room for a full pool and the flash, with three corners each, so draw() can refill both lists
    // without allocating.
    batch_.reserve(kMaxParticles);
    corners_.reserve(3 * kMaxParticles);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the particles";
        return false;
    }
    return true;
}

void ParticleRenderer::draw(const ScreenEffects* effects, const ViewSetup& view) {
    // Reset ahead of the early returns, so a frame with nothing to draw reports 0.
    drawCalls_ = 0;
    if (!effects) return;
    effects->writeInstances(batch_);
    if (batch_.empty()) return;

    glUseProgram(program_.id());
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(camera_, 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(right_, 1, glm::value_ptr(view.cameraRight));
    glUniform3fv(up_, 1, glm::value_ptr(view.cameraUp));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Particles are tested against the scene's depth but write none, so overlapping ones blend
    // instead of cutting each other off.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors to keep an opaque target opaque: 0.5 drawn over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // One triangle per particle, its corners carrying the particle's values,
    // in one plain draw: a software GL (llvmpipe, SwiftShader) spends its time
    // per vertex and per instance. The triangle holds the square from -1 to 1
    // that the fragment shader cuts the particle from.
    corners_.clear();
    // The long edge from (3, -1) to (-1, 3) passes through (1, 1), so the triangle just encloses
    // the square.
    for (const ParticleInstance& p : batch_)
        for (Vec2 c : {Vec2(-1, -1), Vec2(3, -1), Vec2(-1, 3)}) corners_.push_back({p, c});
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    const auto bytes = GLsizeiptr(corners_.size() * sizeof(Corner));
    // Orphan last frame's storage so the driver need not wait for it.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, corners_.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(corners_.size()));
    ++drawCalls_;
    glBindVertexArray(0);
    // With the mask off, glClear would leave the depth buffer untouched, so it is turned on again.
    // Blending stays enabled and culling disabled after this call.
    glDepthMask(GL_TRUE);
}

}  // namespace crown::render

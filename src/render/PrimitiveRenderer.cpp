/*
 * Draws one frame from a DrawList in two passes, opaque then translucent, with a single shader
 * program for both. init() must succeed before draw(): it builds the program and, for each pass
 * and primitive, a vertex array tied to its own instance buffer. draw() refills those buffers from
 * the list's instances, while course meshes are uploaded on first use into a cache keyed by
 * address. A frame counter stamps the cache entries, and those long undrawn are released at the
 * end of a frame.
 */
#include "render/PrimitiveRenderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/physics/Collider.h"
#include "render/CountedGl.h"
#include "render/PrimitiveMesh.h"

namespace crown::render {

using namespace engine;

namespace {

// aModel is a mat4 and takes locations 2 to 5, which is why the colour starts at 6.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColour;
layout(location = 7) in vec4 aParams;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec4 vColour;
out vec4 vParams;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // Exact for the primitives' axis-aligned and radial normals under any
    // per-axis scale once normalised; close enough for course meshes.
    vNormal = mat3(aModel) * aNormal;
    vLocal = aPosition;
    vColour = aColour;
    vParams = aParams;
    gl_Position = uViewProjection * world;
}
)";

// aParams steers the shading: z above 0.5 selects the blob shadow, x is the checker's strength, y
// its cell size (not zero when x is positive), and w above 0.5 lays the checker in the xy plane
// instead of xz. With x = 0.2 and y = 2, the point x = 3, z = 5 falls in cell (1, 2); the sum 3 is
// odd, so the base is multiplied by 0.8. Fog grows with distance: at 100 units about 45% of the
// colour is sky.
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec4 vColour;
in vec4 vParams;
uniform vec3 uCamera;
uniform vec3 uTowardLight;
uniform vec3 uSky;
out vec4 fragColour;
void main() {
    if (vParams.z > 0.5) {
        // Blob shadow: unlit, fading out toward the rim.
        float r = length(vLocal.xz);
        fragColour = vec4(vColour.rgb, vColour.a * (1.0 - smoothstep(0.35, 1.0, r)));
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 toEye = uCamera - vWorld;
    if (dot(n, toEye) < 0.0) n = -n;  // meshes are drawn from both sides
    vec3 base = vColour.rgb;
    if (vParams.x > 0.0) {
        vec2 plane = vParams.w > 0.5 ? vWorld.xy : vWorld.xz;
        vec2 cell = floor(plane / vParams.y);
        base *= 1.0 - vParams.x * mod(cell.x + cell.y, 2.0);
    }
    float diffuse = max(dot(n, uTowardLight), 0.0);
    float hemisphere = 0.5 + 0.5 * n.y;
    vec3 lit = base * (0.28 + 0.22 * hemisphere + 0.6 * diffuse);
    float fog = 1.0 - exp(-0.006 * length(toEye));
    fragColour = vec4(mix(lit, uSky, fog), vColour.a);
}
)";

// These must match the layout locations in the vertex shader.
constexpr GLuint kModelAttribute = 2, kColourAttribute = 6, kParamsAttribute = 7;

// Uploads a mesh into a new vertex array with position and normal attributes.
template <class GpuMesh>
GpuMesh upload(const MeshData& data) {
    // GpuMesh is a template parameter because the real type is private to PrimitiveRenderer and
    // cannot be named here. The vertex array is left bound on return, and init() relies on that to
    // add the instance attributes.
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &mesh.indices);
    // The vertex array records this binding, so drawing later needs only the vertex array bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = GLsizei(data.indices.size());
    return mesh;
}

template <class GpuMesh>
void release(GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteBuffers(1, &mesh.indices);
    // Zeroed names mark the mesh as empty, since a vao of 0 means "not uploaded" to the callers.
    mesh = {};
}

// Points the per-instance attributes (model matrix, colour, params) at the bound buffer.
void bindInstanceAttributes() {
    // The caller must have bound both the vertex array and the instance buffer, as each pointer
    // call records the buffer bound at that moment.
    const auto stride = GLsizei(sizeof(Instance));
    for (GLuint column = 0; column < 4; ++column) {
        // A matrix attribute is set column by column: column 2 goes to location 4, 32 bytes into
        // the model.
        GLuint location = kModelAttribute + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(
            location, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(offsetof(Instance, model) + column * sizeof(Vec4)));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    }
    glEnableVertexAttribArray(kColourAttribute);
    glVertexAttribPointer(kColourAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, colour)));
    glVertexAttribDivisor(kColourAttribute, 1);
    glEnableVertexAttribArray(kParamsAttribute);
    glVertexAttribPointer(kParamsAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, params)));
    glVertexAttribDivisor(kParamsAttribute, 1);
}

// Counted in calls to draw(), not in time: a mesh last drawn in frame 100 is kept through frame
// 220 and released in frame 221.
constexpr long long kMeshKeepFrames = 120;

}  // namespace

PrimitiveRenderer::~PrimitiveRenderer() {
    for (auto& pass : primitives_)
        for (auto& mesh : pass)
            if (mesh.vao) release(mesh);
    // GL ignores buffer names of 0, so this also holds when init() stopped before creating them.
    for (auto& pass : instanceBuffers_) glDeleteBuffers(GLsizei(pass.size()), pass.data());
    for (auto& [key, cached] : meshes_) release(cached.gpu);
}

bool PrimitiveRenderer::init(std::string& error) {
    if (!program_.build(kVertexShader, kFragmentShader, error)) return false;
    viewProjection_ = program_.uniform("uViewProjection");
    camera_ = program_.uniform("uCamera");
    towardLight_ = program_.uniform("uTowardLight");
    sky_ = program_.uniform("uSky");
    // The order here must follow the primitive indices of the DrawList, because draw() uses the
    // same index for the list and the mesh.
    const MeshData shapes[kPrimitiveCount] = {makeBox(), makeSphere(), makeCylinder(), makeDisc()};
    for (int pass = 0; pass < kPasses; ++pass) {
        glGenBuffers(kPrimitiveCount, instanceBuffers_[size_t(pass)].data());
        for (int p = 0; p < kPrimitiveCount; ++p) {
            primitives_[size_t(pass)][size_t(p)] = upload<GpuMesh>(shapes[p]);
            // upload() leaves the mesh's vertex buffer bound, so the instance buffer has to
            // replace it before the attributes are pointed.
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[size_t(pass)][size_t(p)]);
            bindInstanceAttributes();
        }
    }
    glBindVertexArray(0);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

void PrimitiveRenderer::draw(const DrawList& list, int width, int height) {
    // Advanced before drawing, so meshes drawn now are stamped with this frame's number and have
    // age 0 at the cleanup below.
    ++frame_;
    glViewport(0, 0, width, height);
    const Vec3 sky = list.view.sky;
    glClearColor(sky.x, sky.y, sky.z, 1.0f);
    // glClear obeys the depth mask: with writes off, the old depth values would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glUseProgram(program_.id());
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(list.view.viewProjection));
    glUniform3fv(camera_, 1, glm::value_ptr(list.view.cameraPosition));
    glUniform3fv(towardLight_, 1, glm::value_ptr(list.view.towardLight));
    glUniform3fv(sky_, 1, glm::value_ptr(sky));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // The engine's axes reach the screen mirrored (see CameraView.h).
    glFrontFace(GL_CW);
    // Course meshes show both faces; the fragment shader turns the normal toward the eye to light
    // them.
    glDisable(GL_CULL_FACE);
    for (const MeshDraw& mesh : list.meshes) drawMesh(mesh);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (int p = 0; p < kPrimitiveCount; ++p) drawInstances(list.opaque[size_t(p)], p, 0);

    glEnable(GL_BLEND);
    // Alpha has its own factors so that blending over an opaque pixel keeps it opaque: 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent shapes are still tested against the opaque depth but do not write their own, so
    // they cannot hide one another. Nothing is sorted here: they blend primitive by primitive, in
    // list order.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // The negative offset pulls fragments toward the viewer, so a shape lying flat on a surface
    // passes the depth test instead of flickering.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);  // shadow discs and strips lie on surfaces
    for (int p = 0; p < kPrimitiveCount; ++p) drawInstances(list.translucent[size_t(p)], p, 1);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    releaseUnusedMeshes();
}

void PrimitiveRenderer::drawInstances(const std::vector<Instance>& instances, int primitive,
                                      int pass) {
    if (instances.empty()) return;
    const GpuMesh& mesh = primitives_[size_t(pass)][size_t(primitive)];
    glBindVertexArray(mesh.vao);
    // The vertex array does not restore the GL_ARRAY_BUFFER binding, which the uploads below write
    // through. Its attributes refer to the buffer by name, so they stay valid when the storage is
    // replaced.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[size_t(pass)][size_t(primitive)]);
    // Orphan last frame's storage so the driver need not wait for it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances.size() * sizeof(Instance)),
                    instances.data());
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            GLsizei(instances.size()));
}

void PrimitiveRenderer::drawMesh(const MeshDraw& draw) {
    const auto& vertices = draw.mesh->vertices();
    const auto& triangles = draw.mesh->triangles();
    CachedMesh& cached = meshes_[draw.mesh];
    // An address can be reused by another mesh, so the object id and both counts must match as
    // well. Moving vertices without changing a count does not cause a new upload.
    if (!cached.gpu.vao || cached.objectId != draw.objectId ||
        cached.vertexCount != vertices.size() || cached.indexCount != triangles.size()) {
        if (cached.gpu.vao) release(cached.gpu);
        cached.gpu = upload<GpuMesh>(makeFlatMesh(vertices, triangles));
        cached.objectId = draw.objectId;
        cached.vertexCount = vertices.size();
        cached.indexCount = triangles.size();
    }
    cached.lastUsed = frame_;
    // A mesh without a usable triangle stays cached with no indices, so it is not rebuilt every
    // frame.
    if (cached.gpu.indexCount == 0) return;
    glBindVertexArray(cached.gpu.vao);
    // One mesh, one draw: the instance attributes are constants here.
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttrib4fv(kModelAttribute + column, glm::value_ptr(draw.model[int(column)]));
    // Constant attribute values are context state, not part of the vertex array, so they are set
    // for each draw. They take effect because upload() enables only locations 0 and 1.
    glVertexAttrib4fv(kColourAttribute, glm::value_ptr(draw.colour));
    glVertexAttrib4fv(kParamsAttribute, glm::value_ptr(draw.params));
    glDrawElements(GL_TRIANGLES, cached.gpu.indexCount, GL_UNSIGNED_INT, nullptr);
}

void PrimitiveRenderer::releaseUnusedMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > kMeshKeepFrames) {
            // The cache entry does not free its GL objects when erased, so they are released
            // first.
            release(it->second.gpu);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace crown::render

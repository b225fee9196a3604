#pragma once
// Draws a DrawList with OpenGL ES 3.0: one instanced call per primitive and
// pass, one call per course mesh, lit by a directional light with a sky fog.
// Needs a current GL context for its whole life.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <GLES3/gl3.h>

#include "render/DrawList.h"
#include "render/ShaderProgram.h"

namespace crown::render {

class PrimitiveRenderer {
public:
    PrimitiveRenderer() = default;
    ~PrimitiveRenderer();
    PrimitiveRenderer(const PrimitiveRenderer&) = delete;
    PrimitiveRenderer& operator=(const PrimitiveRenderer&) = delete;

    // Builds the shaders and buffers; false with the reason in `error`.
    bool init(std::string& error);
    // Clears the viewport to the sky and draws the list.
    void draw(const DrawList& list, int viewportWidth, int viewportHeight);

private:
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    struct CachedMesh {
        GpuMesh gpu;
        std::uint64_t objectId = 0;
        std::size_t vertexCount = 0, indexCount = 0;
        long long lastUsed = 0;
    };
    static constexpr int kPasses = 2;  // opaque, translucent

    void drawInstances(const std::vector<Instance>& instances, int primitive, int pass);
    void drawMesh(const MeshDraw& draw);
    void releaseUnusedMeshes();

    ShaderProgram program_;
    GLint viewProjection_ = -1, camera_ = -1, towardLight_ = -1, sky_ = -1;
    std::array<std::array<GpuMesh, kPrimitiveCount>, kPasses> primitives_{};
    std::array<std::array<GLuint, kPrimitiveCount>, kPasses> instanceBuffers_{};
    std::unordered_map<const void*, CachedMesh> meshes_;
    long long frame_ = 0;
};

}  // namespace crown::render

#pragma once
// One frame's worth of things to draw, collected from the scene on the CPU
// and handed to the GPU renderer: instances grouped by primitive so that each
// group is one instanced draw call.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace crown::engine {
class MeshCollider;
}

namespace crown::render {

enum class Primitive { Box, Sphere, Cylinder, Disc };
inline constexpr int kPrimitiveCount = 4;

// How the fragment shader treats an instance (the `params` of an instance).
struct Surface {
    float checker = 0.0f;       // darkening of every other square, 0 for none
    float checkerSize = 1.0f;   // world metres per square
    float blob = 0.0f;          // 1: an unlit shadow disc that fades to its rim
    float checkerPlane = 0.0f;  // 0: squares in the xz plane; 1: in the xy plane
};

struct Instance {
    engine::Mat4 model;
    engine::Vec4 colour;
    engine::Vec4 params;
};

struct MeshDraw {
    const engine::MeshCollider* mesh;
    std::uint64_t objectId;  // guards the mesh cache against a reused address
    engine::Mat4 model;
    engine::Vec4 colour;
    engine::Vec4 params;
};

struct ViewSetup {
    engine::Mat4 viewProjection{1.0f};
    engine::Vec3 cameraPosition{0.0f};
    engine::Vec3 cameraRight{1.0f, 0.0f, 0.0f}, cameraUp{0.0f, 1.0f, 0.0f};  // world directions
    engine::Vec3 towardLight = glm::normalize(engine::Vec3(0.35f, 0.85f, -0.4f));
    engine::Vec3 sky{0.55f, 0.75f, 0.95f};
};

// The six planes of a view volume, to skip shapes that lie wholly outside it.
struct Frustum {
    std::array<engine::Vec4, 6> planes{};  // inward normal xyz, offset w
    bool enabled = false;

    static Frustum of(const engine::Mat4& viewProjection) {
        Frustum f;
        const engine::Mat4 m = glm::transpose(viewProjection);
        const engine::Vec4 rows[4] = {m[0], m[1], m[2], m[3]};
        for (int i = 0; i < 3; ++i) {
            f.planes[size_t(2 * i)] = rows[3] + rows[i];
            f.planes[size_t(2 * i + 1)] = rows[3] - rows[i];
        }
        for (auto& p : f.planes) p /= glm::length(engine::Vec3(p));
        f.enabled = true;
        return f;
    }
    bool sphereVisible(engine::Vec3 centre, float radius) const {
        if (!enabled) return true;
        for (const auto& p : planes)
            if (glm::dot(engine::Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

struct DrawList {
    std::array<std::vector<Instance>, kPrimitiveCount> opaque;
    // Drawn after everything opaque, blended, without depth writes.
    std::array<std::vector<Instance>, kPrimitiveCount> translucent;
    std::vector<MeshDraw> meshes;
    ViewSetup view;
    Frustum frustum;  // shapes outside it are dropped by add()

    void clear() {
        for (auto& v : opaque) v.clear();
        for (auto& v : translucent) v.clear();
        meshes.clear();
    }
    void add(Primitive p, const engine::Mat4& model, engine::Vec4 colour, Surface s = {}) {
        // Each primitive fits in a sphere of radius 1 (the unit box and
        // cylinder a little more) about its origin, scaled by the longest axis.
        const float reach = p == Primitive::Sphere || p == Primitive::Disc ? 1.0f : 1.12f;
        const float scale =
            std::max({glm::length(engine::Vec3(model[0])), glm::length(engine::Vec3(model[1])),
                      glm::length(engine::Vec3(model[2]))});
        if (!frustum.sphereVisible(engine::Vec3(model[3]), reach * scale)) return;
        auto& list = colour.w < 1.0f ? translucent : opaque;
        list[static_cast<int>(p)].push_back(
            {model, colour, {s.checker, s.checkerSize, s.blob, s.checkerPlane}});
    }
    std::size_t instanceCount() const {
        std::size_t n = meshes.size();
        for (auto& v : opaque) n += v.size();
        for (auto& v : translucent) n += v.size();
        return n;
    }
};

}  // namespace crown::render

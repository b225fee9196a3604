#pragma once
// Reads the scene and lists what to draw: every collider as its object's
// Visual says (a floor strip, a gate, water), else by what it is (the still
// course, a moving obstacle or ball; a trigger stays hidden), bodies from
// their puppet's body parts or their animated pose, a crown on the head of the
// body it belongs to, and a blob shadow under each body.
// It never writes to the scene.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "render/DrawList.h"

namespace crown::engine {
class Collider;
class PhysicsWorld;
class Runtime;
class SceneObject;
class Visual;
}  // namespace crown::engine

namespace crown::render {

namespace palette {
// A puppet that follows no runner's body takes these in turn.
inline constexpr engine::Vec4 kRunners[] = {{0.9f, 0.2f, 0.2f, 1.0f},
                                            {0.2f, 0.75f, 0.3f, 1.0f},
                                            {0.7f, 0.3f, 0.85f, 1.0f},
                                            {1.0f, 0.55f, 0.1f, 1.0f}};
inline constexpr engine::Vec4 kCourse{0.86f, 0.84f, 0.78f, 1.0f};
inline constexpr engine::Vec4 kObstacle{0.95f, 0.4f, 0.2f, 1.0f};
inline constexpr engine::Vec4 kBall{0.55f, 0.3f, 0.9f, 1.0f};
inline constexpr engine::Vec4 kBanner{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Vec4 kCrownJewel{0.85f, 0.1f, 0.2f, 1.0f};
inline constexpr engine::Vec4 kCrownGlow{1.0f, 0.72f, 0.05f, 0.6f};
inline constexpr engine::Vec4 kShadow{0.0f, 0.0f, 0.0f, 0.45f};
}  // namespace palette

class SceneCollector {
public:
    // Replaces `out`'s contents with the scene as seen from its main camera.
    void collect(const engine::Runtime& runtime, float aspect, DrawList& out);

private:
    void findRunners(const engine::Runtime& runtime);
    void addCollider(const engine::Collider& collider, DrawList& out);
    void addShape(const engine::Collider& collider, engine::Vec4 colour, Surface surface,
                  DrawList& out, bool jointed = false) const;
    void addFloorStrip(const engine::Collider& collider, engine::Vec4 colour, float thickness,
                       DrawList& out) const;
    void addGate(const engine::Collider& collider, engine::Vec4 colour, DrawList& out) const;
    void addWater(const engine::Collider& collider, engine::Vec4 colour, DrawList& out) const;
    void addPose(const engine::SceneObject& runner, engine::Vec4 colour, DrawList& out) const;
    void addCrown(const engine::Visual& crown, DrawList& out) const;
    // Where a runner's head is drawn: centre, rotation (its +y is up out of
    // the head) and radius.
    struct Head {
        engine::Vec3 centre{0.0f};
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float radius = 0.0f;
    };
    void addShadow(engine::Vec3 above, float radius, DrawList& out) const;

    const engine::PhysicsWorld* physics_ = nullptr;
    // Rebuilt every frame; kept to reuse their storage.
    std::unordered_map<const engine::SceneObject*, engine::Vec4> bodyColour_;
    std::unordered_set<const engine::SceneObject*> drawnByPuppet_;
    std::vector<const engine::SceneObject*> runners_;
    std::vector<const engine::SceneObject*> drawnByPose_;
    std::vector<engine::Vec3> shadowCasters_;
    std::unordered_map<const engine::SceneObject*, Head> heads_;
    engine::Vec3 cameraPosition_{0.0f};
};

}  // namespace crown::render

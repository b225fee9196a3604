#pragma once
// A look: one way of drawing an object, chosen by the name its Visual gives
// (or, for an object without one, by what its colliders are). Each look is a
// file of this folder that registers itself by name (CROWN_LOOK); the
// renderer's collector walks the scene and hands every object to its look.
//
// A look reads the object it draws and the LookContext, and only adds to the
// frame's LookOutput.
#include <vector>

#include "engine/core/Math.h"
#include "render/DrawList.h"

namespace crown::engine {
class Collider;
class PhysicsWorld;
class SceneObject;
class Visual;
}  // namespace crown::engine

namespace crown::render {

class RunnerBodies;

// What a look may read besides the object it draws.
struct LookContext {
    const engine::PhysicsWorld* physics = nullptr;  // for rays onto the course; null without one
    const RunnerBodies* runners = nullptr;          // this frame's runners, their colours and heads
    engine::Vec3 cameraPosition{0.0f};
};

// What a look adds to: the frame's shapes, and the points that cast a blob
// shadow on whatever lies below them (drawn once every look has drawn).
struct LookOutput {
    DrawList& draws;
    std::vector<engine::Vec3>& shadowCasters;
};

class Look {
public:
    virtual ~Look() = default;
    // Draws an object that wears this look; `visual` is its Visual, or null
    // when the look was chosen by what the object is. By default each of its
    // enabled colliders in turn.
    virtual void drawObject(const engine::SceneObject& object, const engine::Visual* visual,
                            const LookContext& context, LookOutput& out) const;
    // Draws one enabled collider of such an object.
    virtual void drawCollider(const engine::Collider& collider, const engine::Visual* visual,
                              const LookContext& context, LookOutput& out) const;
};

// The Visual's colour, or the look's own for an object without a Visual.
engine::Vec4 colourOf(const engine::Visual* visual, engine::Vec4 fallback);

}  // namespace crown::render

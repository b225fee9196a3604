// "pendulum": the pivot an obstacle swings about (its object's origin, with
// an axle along the object's forward axis, which is the axis it swings about)
// and an arm from there to each child that has a collider: its weights, drawn
// by their own looks. The children move with the object's animation, so the
// arm swings with the weight.
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "render/looks/LookRegistry.h"
#include "render/looks/Palette.h"
#include "render/looks/Shapes.h"

namespace crown::render {
namespace {

using namespace engine;

constexpr float kArmRadius = 0.09f, kHubRadius = 0.28f, kAxleRadius = 0.12f, kAxleHalf = 0.5f;

class PendulumLook : public Look {
public:
    void drawObject(const SceneObject& pendulum, const Visual* visual, const LookContext&,
                    LookOutput& out) const override {
        const Vec4 colour = colourOf(visual, palette::kObstacle);
        const Transform& t = pendulum.transform();
        const Vec3 pivot = t.position();
        const Vec3 axle = t.forward() * kAxleHalf;
        addRod(out.draws, pivot - axle, pivot + axle, kAxleRadius, colour);
        addBall(out.draws, pivot, kHubRadius, colour);
        for (const Transform* child : t.children()) {
            const SceneObject& weight = child->object();
            const Collider* collider = weight.get<Collider>();
            if (!weight.activeSelf() || !collider) continue;
            addRod(out.draws, pivot, child->transformPoint(collider->center()), kArmRadius, colour);
        }
    }
};

CROWN_LOOK(PendulumLook, "pendulum");

}  // namespace
}  // namespace crown::render

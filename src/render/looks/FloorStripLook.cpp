// "floorStrip": a thin coloured strip, the Visual's `thickness` high, on the
// floor of a trigger volume (a speed zone, a push pad): on the course surface
// inside the volume when a ray finds it, else on the volume's bottom face.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/view/Visual.h"
#include "render/looks/LookRegistry.h"
#include "render/looks/Shapes.h"

namespace crown::render {
namespace {

using namespace engine;

constexpr Surface kStripSurface{0.25f, 0.5f, 0.0f, 0.0f};

class FloorStripLook : public Look {
public:
    void drawCollider(const Collider& collider, const Visual* visual, const LookContext& context,
                      LookOutput& out) const override {
        const Vec4 colour = colourOf(visual, Vec4(1.0f));
        auto* box = dynamic_cast<const BoxCollider*>(&collider);
        if (!box) {
            addColliderShape(out.draws, collider, colour);
            return;
        }
        const float thickness = visual ? std::max(visual->thickness, 0.0f) : 0.0f;
        const Transform& t = collider.transform();
        Vec3 size = box->size();
        float floor = -0.5f * size.y;
        if (context.physics) {
            Vec3 top = t.transformPoint(collider.center() + Vec3(0, 0.5f * size.y, 0));
            Vec3 bottom = t.transformPoint(collider.center() - Vec3(0, 0.5f * size.y, 0));
            QueryFilter filter;
            filter.triggers = TriggerInteraction::Ignore;
            float span = glm::length(top - bottom);
            if (auto hit = context.physics->raycast(
                    top, glm::normalize(bottom - top + Vec3(0, -1e-6f, 0)), span, filter))
                floor = t.inverseTransformPoint(hit->point).y - collider.center().y;
        }
        float scaleY = std::max(std::abs(t.localScale().y), 1e-3f);
        float local = thickness / scaleY;
        Mat4 strip = glm::translate(shapeBase(collider), Vec3(0, floor + 0.5f * local, 0));
        out.draws.add(Primitive::Box, scaled(strip, Vec3(size.x, local, size.z)), colour,
                      kStripSurface);
    }
};

CROWN_LOOK(FloorStripLook, "floorStrip");

}  // namespace
}  // namespace crown::render

// "water": a faintly chequered surface at the bottom of the volume (the losing zone,
// always below the course). Only a box volume has a bottom to draw.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/Collider.h"
#include "render/looks/LookRegistry.h"
#include "render/looks/Shapes.h"

namespace crown::render {
namespace {

using namespace engine;

constexpr Surface kWaterSurface{0.08f, 3.0f, 0.0f, 0.0f};

class WaterLook : public Look {
public:
    void drawCollider(const Collider& collider, const Visual* visual, const LookContext&,
                      LookOutput& out) const override {
        auto* box = dynamic_cast<const BoxCollider*>(&collider);
        if (!box) return;
        Vec3 s = box->size();
        Mat4 surface = glm::translate(shapeBase(collider), Vec3(0, -0.5f * s.y, 0));
        out.draws.add(Primitive::Box, scaled(surface, Vec3(s.x, 0.01f, s.z)),
                      colourOf(visual, Vec4(1.0f)), kWaterSurface);
    }
};

CROWN_LOOK(WaterLook, "water");

}  // namespace
}  // namespace crown::render

// "course": still course geometry (a collider with no rigid body and no
// Animation above it), in a light chequer.
#include "render/looks/LookRegistry.h"
#include "render/looks/Palette.h"
#include "render/looks/Shapes.h"

namespace crown::render {
namespace {

constexpr Surface kCourseSurface{0.12f, 2.0f, 0.0f, 0.0f};

class CourseLook : public Look {
public:
    void drawCollider(const engine::Collider& collider, const engine::Visual* visual,
                      const LookContext&, LookOutput& out) const override {
        addColliderShape(out.draws, collider, colourOf(visual, palette::kCourse), kCourseSurface);
    }
};

CROWN_LOOK(CourseLook, "course");

}  // namespace
}  // namespace crown::render

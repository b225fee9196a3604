// "solid": the colliders as they are, in the Visual's colour.
#include "render/looks/LookRegistry.h"
#include "render/looks/Shapes.h"

namespace crown::render {
namespace {

class SolidLook : public Look {
public:
    void drawCollider(const engine::Collider& collider, const engine::Visual* visual,
                      const LookContext&, LookOutput& out) const override {
        addColliderShape(out.draws, collider, colourOf(visual, engine::Vec4(1.0f)));
    }
};

CROWN_LOOK(SolidLook, "solid");

}  // namespace
}  // namespace crown::render

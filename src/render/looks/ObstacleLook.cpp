// "obstacle": a moving obstacle (a collider with a rigid body, or under a
// legacy Animation), in orange.
#include "render/looks/LookRegistry.h"
#include "render/looks/Palette.h"
#include "render/looks/Shapes.h"

namespace crown::render {
namespace {

class ObstacleLook : public Look {
public:
    void drawCollider(const engine::Collider& collider, const engine::Visual* visual,
                      const LookContext&, LookOutput& out) const override {
        addColliderShape(out.draws, collider, colourOf(visual, palette::kObstacle));
    }
};

CROWN_LOOK(ObstacleLook, "obstacle");

}  // namespace
}  // namespace crown::render

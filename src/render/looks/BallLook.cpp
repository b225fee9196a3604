// "ball": a moving sphere, in purple, with a blob shadow under it so that a
// ball in the air shows where it will land.
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "render/looks/LookRegistry.h"
#include "render/looks/Palette.h"
#include "render/looks/Shapes.h"

namespace crown::render {
namespace {

class BallLook : public Look {
public:
    void drawCollider(const engine::Collider& collider, const engine::Visual* visual,
                      const LookContext&, LookOutput& out) const override {
        if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
            const engine::Vec3 centre = collider.transform().transformPoint(collider.center());
            out.shadowCasters.push_back(centre -
                                        engine::Vec3(0.0f, sphere->radius() + 0.01f, 0.0f));
        }
        addColliderShape(out.draws, collider, colourOf(visual, palette::kBall));
    }
};

CROWN_LOOK(BallLook, "ball");

}  // namespace
}  // namespace crown::render

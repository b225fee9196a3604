// "gate" (the finish): the volume tinted in the Visual's colour, with two
// white posts at least 3 m high and a chequered banner across their tops.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/Collider.h"
#include "render/looks/LookRegistry.h"
#include "render/looks/Palette.h"
#include "render/looks/Shapes.h"

namespace crown::render {
namespace {

using namespace engine;

constexpr Surface kBannerChequer{0.85f, 0.35f, 0.0f, 1.0f};

class GateLook : public Look {
public:
    void drawCollider(const Collider& collider, const Visual* visual, const LookContext&,
                      LookOutput& out) const override {
        const Vec4 colour = colourOf(visual, Vec4(1.0f));
        // Posts and banner are placed from a box's size, so a collider of another shape gets only
        // its tint.
        auto* box = dynamic_cast<const BoxCollider*>(&collider);
        if (!box) {
            addColliderShape(out.draws, collider, colour);
            return;
        }
        const Mat4 base = shapeBase(collider);
        Vec3 s = box->size();
        out.draws.add(Primitive::Box, scaled(base, s), colour);
        // With a volume 2 high, the posts are 3 high and stand on its bottom face: floor is -1,
        // their centre 0.5 and their top 2.
        float height = std::max(s.y, 3.0f);
        float floor = -0.5f * s.y;
        // Each post is centred on an x face of the box, half its width outside.
        for (float side : {-0.5f, 0.5f})
            out.draws.add(Primitive::Box,
                          scaled(glm::translate(base, Vec3(side * s.x, floor + 0.5f * height, 0)),
                                 Vec3(0.2f, height, 0.2f)),
                          palette::kBanner);
        // The centre lies half the banner's 0.7 height below the post tops, so the upper edges are
        // level: in the example above it spans 1.3 to 2.
        out.draws.add(
            Primitive::Box,
            scaled(glm::translate(base, Vec3(0, floor + height - 0.35f, 0)), Vec3(s.x, 0.7f, 0.1f)),
            palette::kBanner, kBannerChequer);
    }
};

CROWN_LOOK(GateLook, "gate");

}  // namespace
}  // namespace crown::render

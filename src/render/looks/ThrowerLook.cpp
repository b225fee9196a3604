// "thrower": a barrel whose mouth is the object's origin, aimed along its
// forward axis, on a block under its front half (which can sit on a rail). A
// thrower's barrel is a child placed where its balls appear, so each ball
// leaves the mouth the way it flies.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "render/looks/LookRegistry.h"
#include "render/looks/Palette.h"
#include "render/looks/Shapes.h"

namespace crown::render {
namespace {

using namespace engine;

// Wide enough for a ball (0.3 m) with room to spare.
constexpr float kLength = 1.3f, kRadius = 0.4f, kLipRadius = 0.46f, kLipLength = 0.18f;
constexpr float kBoreRadius = 0.31f;
constexpr Vec3 kBlock{0.5f, 0.45f, 0.6f};

class ThrowerLook : public Look {
public:
    void drawObject(const SceneObject& barrel, const Visual* visual, const LookContext&,
                    LookOutput& out) const override {
        const Vec4 colour = colourOf(visual, palette::kObstacle);
        const Vec4 bore(Vec3(colour) * 0.2f, 1.0f);
        const Transform& t = barrel.transform();
        const Vec3 mouth = t.position(), ahead = t.forward(), up = t.up();
        const Vec3 breech = mouth - ahead * kLength;
        addRod(out.draws, breech, mouth, kRadius, colour);
        addBall(out.draws, breech, kRadius, colour);
        addRod(out.draws, mouth - ahead * kLipLength, mouth, kLipRadius, colour);
        // The bore: a thin dark cylinder at the mouth, a dark disc seen from in front.
        addRod(out.draws, mouth - ahead * 0.01f, mouth + ahead * 0.005f, kBoreRadius, bore);
        const Vec3 seat =
            mouth - ahead * (kLipLength + 0.5f * kBlock.z) - up * (kRadius + 0.5f * kBlock.y);
        const Mat4 block = glm::translate(Mat4(1.0f), seat) * glm::mat4_cast(t.rotation());
        out.draws.add(Primitive::Box, scaled(block, kBlock), colour);
    }
};

CROWN_LOOK(ThrowerLook, "thrower");

}  // namespace
}  // namespace crown::render

// "crown": a gold band with five jewelled points, worn on the head of the
// runner it belongs to (the body it sits under) and turning there as the
// crown's own transform turns, inside a soft gold glow, so that from far
// behind the leader still reads as a runner with a crown. A crown with no
// runner's head to sit on is drawn where its transform is. Its colliders, if
// any, are not drawn.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/HumanoidPose.h"
#include "engine/core/SceneObject.h"
#include "engine/view/Visual.h"
#include "render/looks/LookRegistry.h"
#include "render/looks/Palette.h"
#include "render/looks/RunnerBodies.h"
#include "render/looks/Shapes.h"

namespace crown::render {
namespace {

using namespace engine;

constexpr Surface kGlowSurface{0.0f, 1.0f, 1.0f, 0.0f};

class CrownLook : public Look {
public:
    void drawObject(const SceneObject& crown, const Visual* visual, const LookContext& context,
                    LookOutput& out) const override {
        const Vec4 gold = colourOf(visual, Vec4(1.0f));
        Mat4 base = crown.transform().localToWorld();
        float head = boneInfo(Bone::Head).radius;
        const SceneObject* runner = RunnerBodies::runnerAbove(&crown);
        if (const RunnerBodies::Head* seat =
                runner && context.runners ? context.runners->head(*runner) : nullptr) {
            // A band of 0.8 head radii rests its lower rim on the head, 0.6
            // radii above the head's centre, touching it all round.
            head = seat->radius;
            const Vec3 up = seat->rotation * Vec3(0, 1, 0);
            base = glm::translate(Mat4(1.0f), seat->centre + up * (0.6f * head)) *
                   glm::mat4_cast(seat->rotation * crown.transform().localRotation());
        }
        // Far from the camera the crown grows (up to four times, from 15 m on)
        // from its place on the head, so that it stays a few pixels wide.
        const Vec3 at = Vec3(base[3]);
        const float far = std::clamp(glm::distance(at, context.cameraPosition) / 15.0f, 1.0f, 4.0f);
        base = glm::scale(base, Vec3(far));
        const float band = 0.8f * head, height = 0.7f * head;
        out.draws.add(
            Primitive::Cylinder,
            scaled(glm::translate(base, Vec3(0, 0.5f * height, 0)), Vec3(band, height, band)),
            gold);
        for (int i = 0; i < 5; ++i) {
            const float a = 2.0f * kPi * float(i) / 5.0f;
            const Vec3 rim(band * std::cos(a), height, band * std::sin(a));
            out.draws.add(Primitive::Cylinder,
                          scaled(glm::translate(base, rim + Vec3(0, 0.25f * head, 0)),
                                 Vec3(0.18f * head, 0.5f * head, 0.18f * head)),
                          gold);
            out.draws.add(
                Primitive::Sphere,
                scaled(glm::translate(base, rim + Vec3(0, 0.55f * head, 0)), Vec3(0.25f * head)),
                palette::kCrownJewel);
        }
        // The glow: a soft gold disc facing the camera, a little in front of
        // the head, so the head and the crown shine through it and a halo rings them.
        const Vec3 centre = Vec3(base * Vec4(0, 0.3f * height, 0, 1));
        const Vec3 toCamera = context.cameraPosition - centre;
        const float range = glm::length(toCamera);
        if (range > 1e-3f) {
            const Vec3 facing = toCamera / range;
            const Mat4 glow = glm::translate(Mat4(1.0f), centre + facing * (1.2f * head * far)) *
                              glm::mat4_cast(glm::rotation(Vec3(0, 1, 0), facing));
            out.draws.add(Primitive::Disc, scaled(glow, Vec3(3.2f * head * far)),
                          palette::kCrownGlow, kGlowSurface);
        }
    }
};

CROWN_LOOK(CrownLook, "crown");

}  // namespace
}  // namespace crown::render

// "body": a runner, in its Visual's colour. A runner followed by a puppet is
// drawn from the puppet's body parts (which wear this look in the runner's
// colour), so that a thrown ragdoll shows as it tumbles; one without, from
// its Animator's pose; before its first pose, as its own colliders.
#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/view/Visual.h"
#include "render/looks/LookRegistry.h"
#include "render/looks/RunnerBodies.h"
#include "render/looks/Shapes.h"

namespace crown::render {
namespace {

using namespace engine;

Vec4 bodyColour(const SceneObject& o, const Visual* visual, const LookContext& context) {
    const Vec4* colour = context.runners ? context.runners->colourOf(o) : nullptr;
    return colour ? *colour : colourOf(visual, Vec4(1.0f));
}

// A rod per bone and a ball at every joint, each joint drawn once.
void addPose(const SceneObject& runner, Vec4 colour, DrawList& out) {
    const HumanoidPose& pose = runner.get<Animator>()->pose();
    const Mat4 root = runner.transform().localToWorld();
    auto world = [&](Vec3 p) { return Vec3(root * Vec4(p, 1.0f)); };
    auto at = [&](Bone b) { return world(pose[b].position); };
    const float trunk = 0.13f, limb = 0.065f, head = RunnerBodies::kPoseHead;
    addRod(out, at(Bone::Hips), at(Bone::Chest), trunk, colour);
    addRod(out, at(Bone::Chest), at(Bone::Head), 0.07f, colour);
    addBall(out, at(Bone::Hips), trunk, colour);
    addBall(out, at(Bone::Chest), trunk, colour);
    addBall(out, world(pose[Bone::Head].position + pose[Bone::Head].rotation * Vec3(0, head, 0)),
            head, colour);
    const Bone limbs[4][2] = {{Bone::UpperArmL, Bone::LowerArmL},
                              {Bone::UpperArmR, Bone::LowerArmR},
                              {Bone::UpperLegL, Bone::LowerLegL},
                              {Bone::UpperLegR, Bone::LowerLegR}};
    for (const auto& [upper, lower] : limbs) {
        // The hand or foot: as far beyond the lower joint as that is beyond the upper.
        float length = glm::length(pose[lower].position - pose[upper].position);
        Vec3 end = world(pose[lower].position + pose[lower].rotation * Vec3(0, -length, 0));
        addRod(out, at(upper), at(lower), limb, colour);
        addRod(out, at(lower), end, limb, colour);
        addBall(out, at(upper), limb, colour);
        addBall(out, at(lower), limb, colour);
        addBall(out, end, limb, colour);
    }
}

class BodyLook : public Look {
public:
    void drawObject(const SceneObject& object, const Visual* visual, const LookContext& context,
                    LookOutput& out) const override {
        if (context.runners && context.runners->drawnByPose(object)) {
            addPose(object, bodyColour(object, visual, context), out.draws);
            return;
        }
        Look::drawObject(object, visual, context, out);
    }

    void drawCollider(const Collider& collider, const Visual* visual, const LookContext& context,
                      LookOutput& out) const override {
        const SceneObject& o = collider.object();
        // A runner's own capsule is hidden when its puppet's body parts stand in for it.
        if (context.runners && context.runners->drawnByPuppet(o)) return;
        addColliderShape(out.draws, collider, bodyColour(o, visual, context), {},
                         /*jointed=*/true);
    }
};

CROWN_LOOK(BodyLook, kBodyLook);

}  // namespace
}  // namespace crown::render

#include "render/SceneCollector.h"

#include "engine/animation/Animation.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/puppet/PuppetController.h"
#include "engine/view/Visual.h"
#include "render/CameraView.h"
#include "render/looks/BlobShadow.h"
#include "render/looks/LookRegistry.h"

namespace crown::render {

using namespace engine;

namespace {

constexpr float kShadowRadius = 0.45f;

// The looks of colliders whose object has no Visual, chosen by what each
// collider is.
struct ImpliedLooks {
    const Look* course = LookRegistry::global().find("course");
    const Look* obstacle = LookRegistry::global().find("obstacle");
    const Look* ball = LookRegistry::global().find("ball");

    // Null for a trigger: checkpoints and every other plain trigger are invisible.
    const Look* of(const Collider& collider) const {
        if (collider.isTrigger()) return nullptr;
        const bool moving =
            collider.attachedRigidBody() || collider.getInParent<Animation>() != nullptr;
        if (!moving) return course;
        return dynamic_cast<const SphereCollider*>(&collider) ? ball : obstacle;
    }
};

}  // namespace

void SceneCollector::collect(const Runtime& runtime, float aspect, DrawList& out, Vec2 shake) {
    out.clear();
    CameraPose pose = cameraPoseOf(runtime);
    const Quat turn = glm::normalize(pose.rotation);
    out.view.cameraRight = turn * Vec3(1.0f, 0.0f, 0.0f);
    out.view.cameraUp = turn * Vec3(0.0f, 1.0f, 0.0f);
    if (isFinite(shake))
        pose.position += out.view.cameraRight * shake.x + out.view.cameraUp * shake.y;
    out.view.viewProjection = projectionMatrix(pose, aspect) * viewMatrix(pose);
    out.frustum = Frustum::of(out.view.viewProjection);
    out.view.cameraPosition = pose.position;

    // Everything a look draws has a Visual or a collider; puppets colour the
    // body parts they move.
    const std::vector<SceneObject*> objects =
        runtime.objectsWith<Visual, Collider, PuppetController>();
    shadowCasters_.clear();
    runners_.gather(objects, shadowCasters_);
    const LookContext context{runtime.system<PhysicsWorld>(), &runners_, pose.position};
    LookOutput output{out, shadowCasters_};
    const LookRegistry& looks = LookRegistry::global();
    const Look* body = looks.find(kBodyLook);
    const Look* solid = looks.find("solid");
    const ImpliedLooks implied;
    for (const SceneObject* o : objects) {
        if (!o->activeInHierarchy()) continue;
        const Visual* visual = o->get<Visual>();
        // A runner's body parts are drawn as the runner is, whatever they wear.
        if (runners_.colourOf(*o)) {
            body->drawObject(*o, visual, context, output);
        } else if (visual) {
            // A look no file draws (a scene built in code; loaded ones are
            // checked) is drawn as solid.
            const Look* look = looks.find(visual->look);
            (look ? look : solid)->drawObject(*o, visual, context, output);
        } else {
            for (const auto& c : o->components())
                if (auto* collider = dynamic_cast<const Collider*>(c.get());
                    collider && collider->enabled())
                    if (const Look* look = implied.of(*collider))
                        look->drawCollider(*collider, nullptr, context, output);
        }
    }
    for (Vec3 p : shadowCasters_) addBlobShadow(p, kShadowRadius, context, out);
}

}  // namespace crown::render

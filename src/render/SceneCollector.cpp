#include "render/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/puppet/PuppetController.h"
#include "engine/view/Visual.h"
#include "render/CameraView.h"

namespace crown::render {

using namespace engine;

namespace {

constexpr float kShadowReach = 60.0f;
constexpr float kPoseHead = 0.14f;  // radius of the head drawn for an animated pose
constexpr Surface kCourseSurface{0.12f, 2.0f, 0.0f, 0.0f};

const Visual* visualOf(const SceneObject& o, Visual::Shape shape) {
    const Visual* v = o.get<Visual>();
    return v && v->shape == shape ? v : nullptr;
}

// The runner an object belongs to: itself or its nearest ancestor drawn as a body.
const SceneObject* runnerAbove(const SceneObject* o) {
    for (; o; o = o->parent())
        if (visualOf(*o, Visual::Shape::Body)) return o;
    return nullptr;
}

bool isMoving(const Collider& collider) {
    if (collider.attachedRigidBody()) return true;
    return collider.getInParent<Animation>() != nullptr;
}

Mat4 shapeBase(const Collider& collider) {
    return glm::translate(collider.transform().localToWorld(), collider.center());
}

Mat4 scaled(const Mat4& m, Vec3 s) {
    return glm::scale(m, s);
}

// A rod between two world points; the joints' spheres round its ends off.
void addRod(DrawList& out, Vec3 a, Vec3 b, float radius, Vec4 colour) {
    Vec3 d = b - a;
    float length = glm::length(d);
    Quat turn = length > 1e-5f ? glm::rotation(Vec3(0, 1, 0), d / length) : identityRotation();
    Mat4 mid = glm::translate(Mat4(1.0f), 0.5f * (a + b)) * glm::mat4_cast(turn);
    out.add(Primitive::Cylinder, scaled(mid, Vec3(radius, length, radius)), colour);
}

void addBall(DrawList& out, Vec3 at, float radius, Vec4 colour) {
    out.add(Primitive::Sphere, scaled(glm::translate(Mat4(1.0f), at), Vec3(radius)), colour);
}

}  // namespace

void SceneCollector::collect(const Runtime& runtime, float aspect, DrawList& out) {
    out.clear();
    CameraPose pose = cameraPoseOf(runtime);
    out.view.viewProjection = projectionMatrix(pose, aspect) * viewMatrix(pose);
    out.frustum = Frustum::of(out.view.viewProjection);
    out.view.cameraPosition = pose.position;
    cameraPosition_ = pose.position;
    physics_ = runtime.system<PhysicsWorld>();

    findRunners(runtime);
    for (const SceneObject* o : runtime.objectsWith<Visual, Collider>()) {
        if (!o->activeInHierarchy()) continue;
        if (const Visual* crown = visualOf(*o, Visual::Shape::Crown)) {
            addCrown(*crown, out);
            continue;
        }
        for (const auto& c : o->components())
            if (auto* collider = dynamic_cast<const Collider*>(c.get());
                collider && collider->enabled())
                addCollider(*collider, out);
    }
    for (const SceneObject* runner : drawnByPose_) addPose(*runner, bodyColour_[runner], out);
    for (Vec3 p : shadowCasters_) addShadow(p, 0.45f, out);
}

void SceneCollector::findRunners(const Runtime& runtime) {
    bodyColour_.clear();
    drawnByPuppet_.clear();
    drawnByPose_.clear();
    runners_.clear();
    shadowCasters_.clear();
    heads_.clear();
    int others = 0;
    for (const SceneObject* o : runtime.objectsWith<Visual>()) {
        const Visual* body = visualOf(*o, Visual::Shape::Body);
        if (!body) continue;
        runners_.push_back(o);
        bodyColour_[o] = body->colour;
    }
    for (const SceneObject* o : runtime.objectsWith<PuppetController>()) {
        const auto* puppet = o->get<PuppetController>();
        if (!puppet || !o->activeInHierarchy()) continue;
        const SceneObject* runner = runnerAbove(puppet->target());
        if (!runner) runner = runnerAbove(o);
        Vec4 colour = runner ? bodyColour_[runner] : palette::kRunners[others++ % 4];
        const SceneObject* hips = nullptr;
        for (const auto& muscle : puppet->muscles()) {
            const SceneObject* part = muscle.object.get();
            if (!part) continue;
            bodyColour_[part] = colour;
            if (muscle.bone == Bone::Hips) hips = part;
        }
        if (runner && !puppet->muscles().empty()) {
            drawnByPuppet_.insert(runner);
            if (hips && hips->activeInHierarchy())
                shadowCasters_.push_back(hips->transform().position());
            if (const SceneObject* head = puppet->muscleObject(Bone::Head)) {
                const auto* sphere = head->get<SphereCollider>();
                heads_[runner] = {head->transform().position(), head->transform().rotation(),
                                  sphere ? sphere->radius() : boneInfo(Bone::Head).radius};
            }
        }
    }
    for (const SceneObject* runner : runners_) {
        if (drawnByPuppet_.contains(runner) || !runner->activeInHierarchy()) continue;
        shadowCasters_.push_back(runner->transform().position() + Vec3(0.0f, 1.0f, 0.0f));
        // Before its first update an Animator's pose is all at the root; the
        // runner's capsule stands in until then.
        const Animator* animator = runner->get<Animator>();
        if (animator &&
            animator->pose()[Bone::Head].position.y > animator->pose()[Bone::Hips].position.y) {
            drawnByPose_.push_back(runner);
            const BonePose& head = animator->pose()[Bone::Head];
            const Transform& root = runner->transform();
            heads_[runner] = {
                root.transformPoint(head.position + head.rotation * Vec3(0, kPoseHead, 0)),
                root.rotation() * head.rotation, kPoseHead};
        }
    }
}

void SceneCollector::addCollider(const Collider& collider, DrawList& out) {
    const SceneObject& o = collider.object();
    if (auto it = bodyColour_.find(&o); it != bodyColour_.end()) {
        // A runner's own capsule is hidden when its puppet's body parts stand in for it,
        // and when its animated pose is drawn instead.
        if (drawnByPuppet_.contains(&o) ||
            std::find(drawnByPose_.begin(), drawnByPose_.end(), &o) != drawnByPose_.end())
            return;
        addShape(collider, it->second, {}, out, /*jointed=*/true);
        return;
    }
    if (const Visual* visual = o.get<Visual>()) {
        switch (visual->shape) {
            case Visual::Shape::FloorStrip:
                addFloorStrip(collider, visual->colour, std::max(visual->thickness, 0.0f), out);
                return;
            case Visual::Shape::Gate:
                addGate(collider, visual->colour, out);
                return;
            case Visual::Shape::Water:
                addWater(collider, visual->colour, out);
                return;
            case Visual::Shape::Solid:
            case Visual::Shape::Body:
                addShape(collider, visual->colour, {}, out);
                return;
            case Visual::Shape::Crown:
                return;
        }
    }
    if (collider.isTrigger()) return;  // checkpoints and every other plain trigger are invisible
    if (!isMoving(collider)) {
        addShape(collider, palette::kCourse, kCourseSurface, out);
        return;
    }
    bool ball = dynamic_cast<const SphereCollider*>(&collider) != nullptr;
    if (ball) {
        auto& sphere = static_cast<const SphereCollider&>(collider);
        Vec3 centre = collider.transform().transformPoint(collider.center());
        shadowCasters_.push_back(centre - Vec3(0.0f, sphere.radius() + 0.01f, 0.0f));
    }
    addShape(collider, ball ? palette::kBall : palette::kObstacle, {}, out);
}

void SceneCollector::addShape(const Collider& collider, Vec4 colour, Surface surface, DrawList& out,
                              bool jointed) const {
    const Mat4 base = shapeBase(collider);
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        out.add(Primitive::Box, scaled(base, box->size()), colour, surface);
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        out.add(Primitive::Sphere, scaled(base, Vec3(sphere->radius())), colour, surface);
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        float r = capsule->radius();
        // A body part's rounded ends are centred on its joints, so that limbs
        // meet in a round knee or elbow rather than two tips touching.
        float half = std::max(0.5f * capsule->height() - (jointed ? 0.0f : r), 0.0f);
        out.add(Primitive::Cylinder, scaled(base, Vec3(r, 2.0f * half, r)), colour, surface);
        for (float end : {half, -half})
            out.add(Primitive::Sphere, scaled(glm::translate(base, Vec3(0, end, 0)), Vec3(r)),
                    colour, surface);
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        out.meshes.push_back({mesh,
                              collider.object().id(),
                              base,
                              colour,
                              {surface.checker, surface.checkerSize, 0.0f, 0.0f}});
    }
}

// A thin coloured strip on the floor of a trigger volume: the course surface
// inside the volume when a ray finds it, else the volume's bottom face.
void SceneCollector::addFloorStrip(const Collider& collider, Vec4 colour, float thickness,
                                   DrawList& out) const {
    auto* box = dynamic_cast<const BoxCollider*>(&collider);
    if (!box) {
        addShape(collider, colour, {}, out);
        return;
    }
    const Transform& t = collider.transform();
    Vec3 size = box->size();
    float floor = -0.5f * size.y;
    if (physics_) {
        Vec3 top = t.transformPoint(collider.center() + Vec3(0, 0.5f * size.y, 0));
        Vec3 bottom = t.transformPoint(collider.center() - Vec3(0, 0.5f * size.y, 0));
        QueryFilter filter;
        filter.triggers = TriggerInteraction::Ignore;
        float span = glm::length(top - bottom);
        if (auto hit = physics_->raycast(top, glm::normalize(bottom - top + Vec3(0, -1e-6f, 0)),
                                         span, filter))
            floor = t.inverseTransformPoint(hit->point).y - collider.center().y;
    }
    float scaleY = std::max(std::abs(t.localScale().y), 1e-3f);
    float local = thickness / scaleY;
    Mat4 strip = glm::translate(shapeBase(collider), Vec3(0, floor + 0.5f * local, 0));
    out.add(Primitive::Box, scaled(strip, Vec3(size.x, local, size.z)), colour,
            {0.25f, 0.5f, 0.0f, 0.0f});
}

// A gate (the finish): the volume tinted, with two posts and a chequered banner over it.
void SceneCollector::addGate(const Collider& collider, Vec4 colour, DrawList& out) const {
    auto* box = dynamic_cast<const BoxCollider*>(&collider);
    if (!box) {
        addShape(collider, colour, {}, out);
        return;
    }
    const Mat4 base = shapeBase(collider);
    Vec3 s = box->size();
    out.add(Primitive::Box, scaled(base, s), colour);
    float height = std::max(s.y, 3.0f);
    float floor = -0.5f * s.y;
    for (float side : {-0.5f, 0.5f})
        out.add(Primitive::Box,
                scaled(glm::translate(base, Vec3(side * s.x, floor + 0.5f * height, 0)),
                       Vec3(0.2f, height, 0.2f)),
                palette::kBanner);
    out.add(Primitive::Box,
            scaled(glm::translate(base, Vec3(0, floor + height - 0.35f, 0)), Vec3(s.x, 0.7f, 0.1f)),
            palette::kBanner, {0.85f, 0.35f, 0.0f, 1.0f});
}

// Water at the bottom of the volume (a losing zone, always below the course).
void SceneCollector::addWater(const Collider& collider, Vec4 colour, DrawList& out) const {
    auto* box = dynamic_cast<const BoxCollider*>(&collider);
    if (!box) return;
    Vec3 s = box->size();
    Mat4 surface = glm::translate(shapeBase(collider), Vec3(0, -0.5f * s.y, 0));
    out.add(Primitive::Box, scaled(surface, Vec3(s.x, 0.01f, s.z)), colour,
            {0.08f, 3.0f, 0.0f, 0.0f});
}

// A runner without a puppet, from the pose its Animator computed: a rod per
// bone and a ball at every joint, each joint drawn once.
void SceneCollector::addPose(const SceneObject& runner, Vec4 colour, DrawList& out) const {
    const HumanoidPose& pose = runner.get<Animator>()->pose();
    const Mat4 root = runner.transform().localToWorld();
    auto world = [&](Vec3 p) { return Vec3(root * Vec4(p, 1.0f)); };
    auto at = [&](Bone b) { return world(pose[b].position); };
    const float trunk = 0.13f, limb = 0.065f;
    addRod(out, at(Bone::Hips), at(Bone::Chest), trunk, colour);
    addRod(out, at(Bone::Chest), at(Bone::Head), 0.07f, colour);
    addBall(out, at(Bone::Hips), trunk, colour);
    addBall(out, at(Bone::Chest), trunk, colour);
    addBall(out,
            world(pose[Bone::Head].position + pose[Bone::Head].rotation * Vec3(0, kPoseHead, 0)),
            kPoseHead, colour);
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

// A gold band with five jewelled points, worn on the head of the runner it
// belongs to and turning there as the crown's own transform turns, inside a
// soft gold glow, so that from far behind the leader still reads as a runner
// with a crown. A crown with no runner's head to sit on is drawn where its
// transform is.
void SceneCollector::addCrown(const Visual& visual, DrawList& out) const {
    const SceneObject& crown = visual.object();
    Mat4 base = crown.transform().localToWorld();
    float head = boneInfo(Bone::Head).radius;
    if (const SceneObject* runner = runnerAbove(&crown)) {
        if (auto it = heads_.find(runner); it != heads_.end()) {
            // A band of 0.8 head radii rests its lower rim on the head, 0.6
            // radii above the head's centre, touching it all round.
            head = it->second.radius;
            const Vec3 up = it->second.rotation * Vec3(0, 1, 0);
            base = glm::translate(Mat4(1.0f), it->second.centre + up * (0.6f * head)) *
                   glm::mat4_cast(it->second.rotation * crown.transform().localRotation());
        }
    }
    // Far from the camera the crown grows (up to four times, from 15 m on) from
    // its place on the head, so that it stays a few pixels wide.
    const Vec3 seat = Vec3(base[3]);
    const float far = std::clamp(glm::distance(seat, cameraPosition_) / 15.0f, 1.0f, 4.0f);
    base = glm::scale(base, Vec3(far));
    const float band = 0.8f * head, height = 0.7f * head;
    out.add(Primitive::Cylinder,
            scaled(glm::translate(base, Vec3(0, 0.5f * height, 0)), Vec3(band, height, band)),
            visual.colour);
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * kPi * float(i) / 5.0f;
        const Vec3 rim(band * std::cos(a), height, band * std::sin(a));
        out.add(Primitive::Cylinder,
                scaled(glm::translate(base, rim + Vec3(0, 0.25f * head, 0)),
                       Vec3(0.18f * head, 0.5f * head, 0.18f * head)),
                visual.colour);
        out.add(Primitive::Sphere,
                scaled(glm::translate(base, rim + Vec3(0, 0.55f * head, 0)), Vec3(0.25f * head)),
                palette::kCrownJewel);
    }
    // The glow: a soft gold disc facing the camera, a little in front of the
    // head, so the head and the crown shine through it and a halo rings them.
    const Vec3 centre = Vec3(base * Vec4(0, 0.3f * height, 0, 1));
    const Vec3 toCamera = cameraPosition_ - centre;
    const float range = glm::length(toCamera);
    if (range > 1e-3f) {
        const Vec3 facing = toCamera / range;
        const Mat4 glow = glm::translate(Mat4(1.0f), centre + facing * (1.2f * head * far)) *
                          glm::mat4_cast(glm::rotation(Vec3(0, 1, 0), facing));
        out.add(Primitive::Disc, scaled(glow, Vec3(3.2f * head * far)), palette::kCrownGlow,
                {0.0f, 1.0f, 1.0f, 0.0f});
    }
}

// A dark disc on whatever lies below, smaller and fainter the higher the caster flies.
void SceneCollector::addShadow(Vec3 above, float radius, DrawList& out) const {
    if (!physics_ || !isFinite(above)) return;
    QueryFilter filter;
    filter.triggers = TriggerInteraction::Ignore;
    Vec3 origin = above;
    for (int tries = 0; tries < 4; ++tries) {
        auto hit = physics_->raycast(origin, Vec3(0, -1, 0), kShadowReach, filter);
        if (!hit || !hit->collider) return;
        const SceneObject& what = hit->collider->object();
        // Rays from a runner first meet its own limbs; look past them.
        if (bodyColour_.contains(&what) || runnerAbove(&what)) {
            origin = hit->point - Vec3(0, 0.01f, 0);
            continue;
        }
        float height = std::max(above.y - hit->point.y, 0.0f);
        float fade = std::clamp(1.0f - height / 10.0f, 0.2f, 1.0f);
        Vec3 n = glm::length(hit->normal) > 0.5f ? glm::normalize(hit->normal) : Vec3(0, 1, 0);
        Mat4 disc = glm::translate(Mat4(1.0f), hit->point + 0.02f * n) *
                    glm::mat4_cast(glm::rotation(Vec3(0, 1, 0), n));
        Vec4 colour = palette::kShadow;
        colour.w *= fade;
        out.add(Primitive::Disc, scaled(disc, Vec3(radius * (0.6f + 0.4f * fade))), colour,
                {0.0f, 1.0f, 1.0f, 0.0f});
        return;
    }
}

}  // namespace crown::render

/*
 * Works out, once per gather(), which runners exist, what colour their parts take, where their
 * heads are and whether a puppet or an animated pose draws them. Three passes run in a fixed
 * order: runners first, then puppets, which look up runner colours, then the runners that no
 * puppet claimed. The query methods only read what the last gather() left behind.
 */
#include "render/looks/RunnerBodies.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/puppet/PuppetController.h"
#include "engine/view/Visual.h"
#include "render/looks/Palette.h"

namespace crown::render {

using namespace engine;

namespace {

const Visual* bodyOf(const SceneObject& o) {
    const Visual* v = o.get<Visual>();
    return v && v->look == kBodyLook ? v : nullptr;
}

}  // namespace

const SceneObject* RunnerBodies::runnerAbove(const SceneObject* o) {
    for (; o; o = o->parent())
        if (bodyOf(*o)) return o;
    return nullptr;
}

void RunnerBodies::gather(const std::vector<SceneObject*>& objects,
                          std::vector<Vec3>& shadowCasters) {
    colour_.clear();
    drawnByPuppet_.clear();
    drawnByPose_.clear();
    runners_.clear();
    heads_.clear();
    int others = 0;
    for (const SceneObject* o : objects) {
        const Visual* body = bodyOf(*o);
        if (!body) continue;
        runners_.push_back(o);
        colour_[o] = body->colour;
    }
    // Needs every listed runner's colour already in the map, since a puppet may come before its
    // runner in the list.
    for (const SceneObject* o : objects) {
        const auto* puppet = o->get<PuppetController>();
        if (!puppet || !o->activeInHierarchy()) continue;
        // The puppet's target decides the owner; only when that leads to no runner do the puppet's
        // own ancestors count.
        const SceneObject* runner = runnerAbove(puppet->target());
        if (!runner) runner = runnerAbove(o);
        // The counter moves on only for puppets without a runner, so the fifth of them gets index
        // 4 % 4 = 0, the first colour again.
        Vec4 colour = runner ? colour_[runner] : palette::kRunners[others++ % 4];
        const SceneObject* hips = nullptr;
        for (const auto& muscle : puppet->muscles()) {
            const SceneObject* part = muscle.object.get();
            if (!part) continue;
            colour_[part] = colour;
            if (muscle.bone == Bone::Hips) hips = part;
        }
        // A puppet without muscles does not claim its runner, which leaves it to the pose pass
        // below.
        if (runner && !puppet->muscles().empty()) {
            drawnByPuppet_.insert(runner);
            if (hips && hips->activeInHierarchy())
                shadowCasters.push_back(hips->transform().position());
            if (const SceneObject* head = puppet->muscleObject(Bone::Head)) {
                const auto* sphere = head->get<SphereCollider>();
                heads_[runner] = {head->transform().position(), head->transform().rotation(),
                                  sphere ? sphere->radius() : boneInfo(Bone::Head).radius};
            }
        }
    }
    for (const SceneObject* runner : runners_) {
        if (drawnByPuppet_.contains(runner) || !runner->activeInHierarchy()) continue;
        shadowCasters.push_back(runner->transform().position() + Vec3(0.0f, 1.0f, 0.0f));
        // Before its first update an Animator's pose is all at the root; the
        // runner's capsule stands in until then.
        const Animator* animator = runner->get<Animator>();
        if (animator &&
            animator->pose()[Bone::Head].position.y > animator->pose()[Bone::Hips].position.y) {
            drawnByPose_.insert(runner);
            const BonePose& head = animator->pose()[Bone::Head];
            const Transform& root = runner->transform();
            // The pose is relative to the runner, so its root transform takes it to the world. The
            // centre sits one radius up the head bone's own y: an unturned bone at 1.5 gives a
            // centre at 1.64 before the root is applied.
            heads_[runner] = {
                root.transformPoint(head.position + head.rotation * Vec3(0, kPoseHead, 0)),
                root.rotation() * head.rotation, kPoseHead};
        }
    }
}

const Vec4* RunnerBodies::colourOf(const SceneObject& object) const {
    auto it = colour_.find(&object);
    // Points into the map, so it holds only until the next gather() clears it.
    return it == colour_.end() ? nullptr : &it->second;
}

bool RunnerBodies::drawnByPuppet(const SceneObject& runner) const {
    return drawnByPuppet_.contains(&runner);
}

bool RunnerBodies::drawnByPose(const SceneObject& runner) const {
    return drawnByPose_.contains(&runner);
}

const RunnerBodies::Head* RunnerBodies::head(const SceneObject& runner) const {
    auto it = heads_.find(&runner);
    return it == heads_.end() ? nullptr : &it->second;
}

}  // namespace crown::render

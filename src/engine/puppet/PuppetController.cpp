#include "engine/puppet/PuppetController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/schema/Schema.h"

namespace crown::engine {

namespace {

// How the body parts are shaped, weighed and joined. Joint limits are
// degrees about the part's own axes, from the standing pose: x swings it
// forward and back (a limb swings forward at negative x, a knee bends at
// positive x), y twists it about the bone, z swings it out to the side.
struct PartLayout {
    Bone bone;
    Bone parent;      // the body part it hangs from (itself for the hips)
    float massShare;  // of the puppet's total mass
    Vec3 low, high;   // joint limits
};

const std::vector<PartLayout>& partLayouts() {
    static const std::vector<PartLayout> layouts = {
        {Bone::Hips, Bone::Hips, 0.15f, Vec3(0), Vec3(0)},
        {Bone::Chest, Bone::Hips, 0.35f, Vec3(-30, -30, -25), Vec3(40, 30, 25)},
        {Bone::Head, Bone::Chest, 0.08f, Vec3(-40, -50, -30), Vec3(40, 50, 30)},
        {Bone::UpperArmL, Bone::Chest, 0.03f, Vec3(-90, -60, -95), Vec3(60, 60, 30)},
        {Bone::LowerArmL, Bone::UpperArmL, 0.02f, Vec3(-140, -20, -5), Vec3(0, 20, 5)},
        {Bone::UpperArmR, Bone::Chest, 0.03f, Vec3(-90, -60, -30), Vec3(60, 60, 95)},
        {Bone::LowerArmR, Bone::UpperArmR, 0.02f, Vec3(-140, -20, -5), Vec3(0, 20, 5)},
        {Bone::UpperLegL, Bone::Hips, 0.10f, Vec3(-100, -30, -40), Vec3(40, 30, 15)},
        {Bone::LowerLegL, Bone::UpperLegL, 0.06f, Vec3(-5, -5, -5), Vec3(150, 5, 5)},
        {Bone::UpperLegR, Bone::Hips, 0.10f, Vec3(-100, -30, -15), Vec3(40, 30, 40)},
        {Bone::LowerLegR, Bone::UpperLegR, 0.06f, Vec3(-5, -5, -5), Vec3(150, 5, 5)},
    };
    return layouts;
}

// Pull rates: a pinned part closes its position error at this fraction per
// second, a muscle its rotation error likewise.
// The pull is capped, so a puppet pinned again far from its target flies
// back over a few tenths of a second rather than in one step.
constexpr float kPinRate = 12.0f;
constexpr float kMuscleRate = 12.0f;
constexpr float kMaxPull = 15.0f;   // m/s on top of the target's own velocity
constexpr float kMaxTwist = 25.0f;  // rad/s likewise

// Sleep: out of view this long, a fully pinned puppet sleeps; a change of
// its target body's ground speed across one step above this wakes it (the
// motor sets that speed once a frame, in steps a run's start stays below).
constexpr float kSleepDelay = 0.5f;
constexpr float kPushedSpeed = 3.0f;  // m/s

Vec3 capped(Vec3 v, float max) {
    const float length = glm::length(v);
    return length > max ? v * (max / length) : v;
}

// The chest body spans the spine and the chest bones.
Vec3 segmentStart(const HumanoidPose& pose, Bone bone) {
    return bone == Bone::Chest ? pose[Bone::Spine].position : pose[bone].position;
}
Vec3 segmentEnd(const HumanoidPose& pose, Bone bone) {
    return pose[bone].tip(bone);
}

Vec3 rotationVector(Quat q) {
    // Shortest way round, as an axis scaled by the angle in radians.
    if (q.w < 0.0f) q = -q;
    const float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    const float angle = 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f));
    if (s < 1e-6f) return Vec3(q.x, q.y, q.z) * 2.0f;
    return Vec3(q.x, q.y, q.z) / s * angle;
}

}  // namespace

const std::vector<Bone>& PuppetController::muscleBones() {
    static const std::vector<Bone> bones = [] {
        std::vector<Bone> b;
        for (auto& s : partLayouts()) b.push_back(s.bone);
        return b;
    }();
    return bones;
}

void PuppetController::setPinWeight(float weight) {
    if (!std::isfinite(weight)) return;
    pinWeight_ = std::clamp(weight, 0.0f, 1.0f);
    // A throw acts on simulated bodies: the force that follows must move them.
    if (pinWeight_ < 1.0f) wake();
}

void PuppetController::setMuscleWeight(float weight) {
    if (!std::isfinite(weight)) return;
    muscleWeight_ = std::clamp(weight, 0.0f, 1.0f);
}

Animator* PuppetController::targetAnimator() const {
    SceneObject* t = target_.get();
    return t ? t->get<Animator>() : nullptr;
}

void PuppetController::setTarget(SceneObject* target) {
    target_ = target ? target->ref() : Ref<SceneObject>();
    if (awake_ && muscles_.empty()) build();
}

SceneObject* PuppetController::muscleObject(Bone bone) const {
    for (auto& m : muscles_)
        if (m.bone == bone) return m.object.get();
    return nullptr;
}

RigidBody* PuppetController::muscleBody(Bone bone) const {
    SceneObject* o = muscleObject(bone);
    return o ? o->get<RigidBody>() : nullptr;
}

PuppetController::Placement PuppetController::targetPlacement(Bone bone) const {
    SceneObject* t = target_.get();
    if (!t) return {};
    Animator* animator = t->get<Animator>();
    const HumanoidPose& pose = animator ? animator->pose() : HumanoidPose::rest();
    const Transform& root = t->transform();
    const Vec3 mid = 0.5f * (segmentStart(pose, bone) + segmentEnd(pose, bone));
    return {root.position() + root.rotation() * mid, root.rotation() * pose[bone].rotation};
}

void PuppetController::awake() {
    awake_ = true;
    if (target_) build();
}

void PuppetController::build() {
    SceneObject* t = target_.get();
    if (!t || !muscles_.empty()) return;
    // Built standing straight where the target stands; the muscles pull it
    // into the animated pose from there, and the joint limits are centred on it.
    const HumanoidPose rest = HumanoidPose::rest();
    const Transform& root = t->transform();
    connected_ = false;
    Transform& self = transform();
    for (const PartLayout& layout : partLayouts()) {
        const std::string name(boneName(layout.bone));
        Transform* existing = self.find(name);
        SceneObject& part =
            existing ? existing->object() : runtime().createObject(name, &self, true);
        part.setLayer(object().layer());
        const Vec3 start = segmentStart(rest, layout.bone), end = segmentEnd(rest, layout.bone);
        part.transform().setPosition(root.position() + root.rotation() * (0.5f * (start + end)));
        part.transform().setRotation(root.rotation() * rest[layout.bone].rotation);

        const BoneInfo& info = boneInfo(layout.bone);
        const float length = glm::distance(start, end);
        if (!part.get<Collider>()) {
            switch (layout.bone) {
                case Bone::Hips:
                    part.add<BoxCollider>().setSize(Vec3(0.32f, 0.22f, 0.2f));
                    break;
                case Bone::Chest:
                    part.add<BoxCollider>().setSize(Vec3(0.3f, length, 0.2f));
                    break;
                case Bone::Head:
                    part.add<SphereCollider>().setRadius(info.radius);
                    break;
                default: {
                    auto& capsule = part.add<CapsuleCollider>();
                    capsule.setRadius(info.radius);
                    capsule.setHeight(length);
                }
            }
        }
        RigidBody* body = part.get<RigidBody>();
        if (!body) body = &part.add<RigidBody>();
        body->setMass(totalMass_ * layout.massShare);
        body->setDrag(0.05f);
        muscles_.push_back({layout.bone, part.ref()});
    }
    lastTargets_.clear();
}

void PuppetController::connectParts() {
    // Bodies made while a scene loads enter the physics world only when it
    // has loaded, so the joints wait for the first step.
    SceneObject* t = target_.get();
    if (connected_ || !t) return;
    for (auto& m : muscles_)
        if (!m.object || !m.object->get<RigidBody>()) return;
    connected_ = true;
    const HumanoidPose rest = HumanoidPose::rest();
    RigidBody* targetBody = t->get<RigidBody>();
    // Joints, each where a part meets the part it hangs from; physics makes
    // them at the next step from the standing pose the parts are in.
    for (const PartLayout& layout : partLayouts()) {
        if (layout.bone == layout.parent) continue;
        SceneObject* child = muscleObject(layout.bone);
        const Vec3 start = segmentStart(rest, layout.bone), end = segmentEnd(rest, layout.bone);
        Joint* joint = child->get<Joint>();
        if (!joint) joint = &child->add<Joint>();
        joint->setConnectedBody(muscleBody(layout.parent));
        // The part's centre is its object's origin; the joint is half a length up the bone.
        const float half = 0.5f * glm::distance(start, end);
        joint->setAnchor(Vec3(0.0f, boneInfo(layout.bone).limb ? half : -half, 0.0f));
        joint->setAngularLimits(layout.low, layout.high);
        // Made anew when the puppet wakes, in whatever pose: the limits stay the standing pose's.
        joint->setRestRotation(glm::inverse(rest[layout.parent].rotation) *
                               rest[layout.bone].rotation);
    }
    // The parts never collide with each other or with the target they follow.
    for (size_t i = 0; i < muscles_.size(); ++i) {
        RigidBody* a = muscles_[i].object->get<RigidBody>();
        if (targetBody) a->ignoreCollisions(*targetBody);
        for (size_t j = i + 1; j < muscles_.size(); ++j)
            a->ignoreCollisions(*muscles_[j].object->get<RigidBody>());
    }
}

void PuppetController::fixedUpdate() {
    if (muscles_.empty()) {
        build();
        if (muscles_.empty()) {
            if (!warnedNoTarget_) warn(" has no target to follow");
            warnedNoTarget_ = true;
            return;
        }
    }
    connectParts();
    const float dt = runtime().time().fixedDeltaTime();
    sleepOrWake(dt);
    if (!asleep_) pin(dt);
}

void PuppetController::sleepOrWake(float dt) {
    const bool pushed = targetPushed();
    if (asleep_ && (inView_ || pushed)) wake();
    unseenFor_ = inView_ || pinWeight_ < 1.0f ? 0.0f : unseenFor_ + dt;
    if (!asleep_ && connected_ && unseenFor_ >= kSleepDelay) sleep();
    if (!asleep_) return;
    // Asleep: every part on the pose, where a pinned part starts the step, so
    // that it meets triggers in the same step; physics gives the kinematic
    // body the speed of that move, so it still pushes a ball it meets.
    const bool firstStep = lastTargets_.size() != muscles_.size();
    if (firstStep) lastTargets_.assign(muscles_.size(), Placement{});
    for (size_t i = 0; i < muscles_.size(); ++i) {
        const Placement goal = targetPlacement(muscles_[i].bone);
        lastTargets_[i] = goal;
        if (SceneObject* part = muscles_[i].object.get()) {
            part->transform().setPosition(goal.position);
            part->transform().setRotation(goal.rotation);
        }
    }
}

bool PuppetController::targetPushed() {
    SceneObject* t = target_.get();
    const RigidBody* body = t ? t->get<RigidBody>() : nullptr;
    if (!body) return false;
    const Vec3 before = std::exchange(targetVelocity_, body->velocity());
    const Vec3 change = targetVelocity_ - before;
    return glm::length(Vec2(change.x, change.z)) > kPushedSpeed;
}

void PuppetController::sleep() {
    asleep_ = true;
    madeKinematic_ = 0;
    for (size_t i = 0; i < muscles_.size(); ++i) {
        SceneObject* part = muscles_[i].object.get();
        if (!part) continue;
        if (Joint* joint = part->get<Joint>()) joint->setEnabled(false);
        // A part the scene made kinematic stays so when the puppet wakes.
        RigidBody* body = part->get<RigidBody>();
        if (!body || body->isKinematic()) continue;
        body->setKinematic(true);
        madeKinematic_ |= 1u << i;
    }
}

void PuppetController::wake() {
    unseenFor_ = 0.0f;
    if (!asleep_) return;
    asleep_ = false;
    const float dt = runtime().time().fixedDeltaTime();
    const bool known = lastTargets_.size() == muscles_.size();
    for (size_t i = 0; i < muscles_.size(); ++i) {
        SceneObject* part = muscles_[i].object.get();
        if (!part) continue;
        // From where the pose puts the part now, moving as the pose moves.
        const Placement goal = targetPlacement(muscles_[i].bone);
        const Placement last = known ? lastTargets_[i] : goal;
        part->transform().setPosition(goal.position);
        part->transform().setRotation(goal.rotation);
        RigidBody* body = part->get<RigidBody>();
        if (body && ((madeKinematic_ >> i) & 1u)) {
            body->setKinematic(false);
            body->setVelocity((goal.position - last.position) / dt);
            body->setAngularVelocity(rotationVector(goal.rotation * glm::inverse(last.rotation)) /
                                     dt);
        }
        if (Joint* joint = part->get<Joint>()) joint->setEnabled(true);
    }
}

void PuppetController::pin(float dt) {
    if (!target_) return;
    const PhysicsWorld* world = runtime().system<PhysicsWorld>();
    const Vec3 gravity = world ? world->gravity() : Vec3(0.0f);
    const bool firstStep = lastTargets_.size() != muscles_.size();
    if (firstStep) lastTargets_.assign(muscles_.size(), Placement{});
    const float pin = pinWeight_;
    const float muscle = muscleWeight_ * pinWeight_;
    for (size_t i = 0; i < muscles_.size(); ++i) {
        const Placement goal = targetPlacement(muscles_[i].bone);
        const Placement last = firstStep ? goal : lastTargets_[i];
        lastTargets_[i] = goal;
        SceneObject* part = muscles_[i].object.get();
        RigidBody* body = part ? part->get<RigidBody>() : nullptr;
        if (!body || body->isKinematic()) continue;
        // A pinned part moves with the animation, which keeps it out of
        // what the runner does not walk into; a thrown one flies on its own.
        body->setSweep(pin > 0.0f ? Sweep::Never : Sweep::Always);
        if (pin > 0.0f) {
            // A velocity servo: the target's own velocity plus a pull that
            // closes the gap, blended in by the pin weight; gravity is
            // cancelled in proportion, so a fully pinned part does not sag.
            const Vec3 goalVelocity = (goal.position - last.position) / dt;
            const Vec3 wanted =
                goalVelocity + capped((goal.position - body->position()) * kPinRate, kMaxPull);
            const Vec3 change = (wanted - body->velocity()) * pin - gravity * (dt * pin);
            body->addForce(change, ForceMode::VelocityChange);
        }
        if (muscle > 0.0f) {
            const Vec3 goalSpin = rotationVector(goal.rotation * glm::inverse(last.rotation)) / dt;
            const Vec3 toGo = rotationVector(goal.rotation * glm::inverse(body->rotation()));
            const Vec3 wanted = goalSpin + capped(toGo * kMuscleRate, kMaxTwist);
            const Vec3 spin = body->angularVelocity();
            body->setAngularVelocity(spin + (wanted - spin) * muscle);
        }
    }
}

void describe(Schema<PuppetController>& s) {
    s.setting("target", &PuppetController::target_);
    s.setting("pinWeight", &PuppetController::pinWeight_).range(0, 1);
    s.setting("muscleWeight", &PuppetController::muscleWeight_).range(0, 1);
    s.setting("mass", &PuppetController::totalMass_).above(0);
    s.state("muscleCount", [](const PuppetController& p) { return int(p.muscles().size()); });
}

CROWN_COMPONENT(PuppetController);

}  // namespace crown::engine

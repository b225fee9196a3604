#pragma once
// An active ragdoll: rigid bodies (muscles) joined by constraints, each on a
// child object, pulled toward the pose of a target humanoid by the pin weight.
//
// The puppet's own object stays still; its muscles are children of it named
// after their bones ("hips", "chest", "head", "upperArmL", ...). A child that
// already has that name (a scene's way to put components on a body part) is
// used as the muscle, and its RigidBody and collider, if present, are kept.
#include <cstdint>
#include <vector>

#include "engine/animation/HumanoidPose.h"
#include "engine/core/Component.h"

namespace crown::engine {

class Animator;
class RigidBody;

class PuppetController : public Component {
public:
    struct Muscle {
        Bone bone;
        Ref<SceneObject> object;  // child object carrying the body part's RigidBody and collider
    };

    // 0: limp, physics alone; 1: pinned fully to the target pose. Also scales
    // the muscles, so a puppet let go of is a plain ragdoll.
    float pinWeight() const { return pinWeight_; }
    void setPinWeight(float weight);
    // How strongly the muscles follow the target's bone rotations (0 to 1).
    float muscleWeight() const { return muscleWeight_; }
    void setMuscleWeight(float weight);

    // The target character's animation controller, or null.
    Animator* targetAnimator() const;
    SceneObject* target() const { return target_.get(); }
    // Sets the target and builds the muscles if they are not built yet.
    void setTarget(SceneObject* target);
    const std::vector<Muscle>& muscles() const { return muscles_; }
    // The body part for a bone, or null.
    SceneObject* muscleObject(Bone bone) const;
    RigidBody* muscleBody(Bone bone) const;

    // Where the target pose puts a body part's centre and rotation, world space.
    struct Placement {
        Vec3 position{0.0f};
        Quat rotation = identityRotation();
    };
    Placement targetPlacement(Bone bone) const;

    // The bones that carry a body part (11 of them: the spine rides with the chest).
    static const std::vector<Bone>& muscleBones();

    // Sleep (docs/animation.md). Whether some camera may see the puppet, told
    // each frame by the view's side (engine/PuppetVisibility); true until told.
    void setInView(bool inView) { inView_ = inView; }
    bool inView() const { return inView_; }
    // Out of view a while and fully pinned, the puppet sleeps: its parts are
    // kinematic bodies placed on the target's pose each step, its joints off.
    bool asleep() const { return asleep_; }
    // Simulates the parts again at once, from the pose with the pose's motion.
    // A pin weight below 1 (a throw) wakes the puppet, as do coming into view
    // and a push on the target's body.
    void wake();

protected:
    void awake() override;
    void fixedUpdate() override;

private:
    friend void describe(Schema<PuppetController>&);
    void build();
    void connectParts();
    void pin(float dt);
    // Puts the puppet to sleep or wakes it by the rule; keeps a sleeping one on its pose.
    void sleepOrWake(float dt);
    void sleep();
    // Whether the target's body changed speed across the last step more than
    // its animation does: something hit or pushed it.
    bool targetPushed();

    Ref<SceneObject> target_;
    float pinWeight_ = 1.0f;
    float muscleWeight_ = 1.0f;
    float totalMass_ = 60.0f;
    std::vector<Muscle> muscles_;
    std::vector<Placement> lastTargets_;  // per muscle, for the target's velocity
    bool connected_ = false;
    bool awake_ = false;
    bool warnedNoTarget_ = false;
    bool inView_ = true;
    bool asleep_ = false;
    std::uint32_t madeKinematic_ = 0;  // the parts sleep made kinematic, by muscle index
    float unseenFor_ = 0.0f;           // seconds out of view, fully pinned
    Vec3 targetVelocity_{0.0f};        // the target body's, at the last step
};

}  // namespace crown::engine

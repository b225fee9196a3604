#pragma once
// An active ragdoll: rigid bodies (muscles) joined by constraints, each on a
// child object, pulled toward the pose of a target humanoid by the pin weight.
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

    // 0: limp, physics alone; 1: pinned fully to the target pose.
    float pinWeight() const { return pinWeight_; }
    void setPinWeight(float weight);
    // How strongly the muscles follow the target's bone rotations (0 to 1).
    float muscleWeight() const { return muscleWeight_; }
    void setMuscleWeight(float weight);

    // The target character's animation controller, or null.
    Animator* targetAnimator() const;
    SceneObject* target() const { return target_.get(); }
    const std::vector<Muscle>& muscles() const { return muscles_; }
    // The body part for a bone, or null.
    SceneObject* muscleObject(Bone bone) const;

protected:
    void awake() override;
    void fixedUpdate() override;

private:
    friend void describe(Schema<PuppetController>&);
    Ref<SceneObject> target_;
    float pinWeight_ = 1.0f;
    float muscleWeight_ = 1.0f;
    float totalMass_ = 60.0f;
    std::vector<Muscle> muscles_;
};

}  // namespace crown::engine

#pragma once
// Runs an animation controller asset (assets/controllers/NAME.json): named
// parameters, layers with weights, a state machine per layer, a humanoid pose
// and root motion per update.
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/HumanoidPose.h"
#include "engine/core/Component.h"

namespace crown::engine {

class AnimatorController;

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    // Parameters; an unknown name is logged once as a warning and ignored.
    void setFloat(std::string_view name, float value);
    // Damped: v += (value - v) * dt / (dampTime + dt); dampTime 0 sets at once.
    void setFloat(std::string_view name, float value, float dampTime, float dt);
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    struct StateInfo {
        std::string name;
        float normalizedTime = 0.0f;  // whole cycles played plus the fraction
        bool isName(std::string_view n) const { return name == n; }
    };
    StateInfo currentState(int layer) const;
    int layerCount() const;
    float layerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);  // set at once

    float speed() const { return speed_; }
    void setSpeed(float speed);
    bool applyRootMotion() const { return applyRootMotion_; }
    void setApplyRootMotion(bool on) { applyRootMotion_ = on; }
    // World-space root motion of the last update (zero for dt = 0).
    Vec3 deltaPosition() const { return deltaPosition_; }

    // The pose of the last update, blended over the layers.
    const HumanoidPose& pose() const { return pose_; }

    // Advances by dt (frame slot 6, through the animation system).
    void advance(float dt);

protected:
    void awake() override;

private:
    friend void describe(Schema<Animator>&);
    struct State;

    std::string controller_ = "humanoid";
    std::shared_ptr<const AnimatorController> asset_;
    std::unique_ptr<State> state_;
    float speed_ = 1.0f;
    bool applyRootMotion_ = true;
    Vec3 deltaPosition_{0.0f};
    HumanoidPose pose_;
};

}  // namespace crown::engine

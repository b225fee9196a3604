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
    bool hasParameter(std::string_view name) const;

    struct StateInfo {
        std::string name;
        float normalizedTime = 0.0f;  // whole cycles played plus the fraction
        bool isName(std::string_view n) const { return name == n; }
    };
    // The state a layer is in (empty for a layer the controller lacks). A
    // transition switches the state at once and crossfades the pose.
    StateInfo currentState(int layer) const;
    int layerCount() const;
    float layerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);  // set at once, clamped to 0..1

    float speed() const { return speed_; }
    // Scales how fast states advance and how far root motion goes; negative
    // and non-finite values are refused with a warning.
    void setSpeed(float speed);
    bool applyRootMotion() const { return applyRootMotion_; }
    void setApplyRootMotion(bool on) { applyRootMotion_ = on; }
    // World-space root motion of the last update (zero for dt = 0).
    Vec3 deltaPosition() const { return deltaPosition_; }

    // The pose of the last update, blended over the layers.
    const HumanoidPose& pose() const { return pose_; }

    // The controller by asset name (reset to its entry states and defaults);
    // false, with a warning, when it cannot be loaded.
    bool setController(std::string_view name);
    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return asset_.get(); }
    const std::string& controllerName() const { return controller_; }

    // Advances by dt (frame slot 6, through the animation system).
    void advance(float dt);

protected:
    void awake() override;
    void onDestroy() override;

private:
    friend void describe(Schema<Animator>&);
    struct State;

    int parameterIndex(std::string_view name, bool isBool) const;
    void warnOnce(std::string_view name, const char* kind) const;
    void warnOnce(const std::string& key, const std::string& message) const;
    void samplePose();

    std::string controller_ = "humanoid";
    std::shared_ptr<const AnimatorController> asset_;
    std::unique_ptr<State> state_;
    float speed_ = 1.0f;
    bool applyRootMotion_ = true;
    Vec3 deltaPosition_{0.0f};
    HumanoidPose pose_;
};

}  // namespace crown::engine

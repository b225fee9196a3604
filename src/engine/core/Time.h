#pragma once
// Game time as the runtime keeps it.

namespace crown::engine {

class Time {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxFrameStep = 1.0f / 3.0f;

    // The physics step inside fixed updates, the frame's scaled step elsewhere.
    float deltaTime() const { return inFixedStep_ ? kFixedStep : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedStep; }
    // Scaled game seconds since the runtime started.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    // Game seconds covered by the physics steps run so far.
    double fixedTime() const { return fixedTime_; }
    float timeScale() const { return timeScale_; }
    // 0 pauses physics, routines and animation; negative and non-finite values are refused.
    bool setTimeScale(float scale);
    long long frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

private:
    friend class Runtime;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    float timeScale_ = 1.0f;
    float accumulator_ = 0.0f;
    long long frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace crown::engine

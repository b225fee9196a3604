#pragma once
// A controller asset (controllers/NAME.json in an asset directory, format in
// docs/animation.md): parameters, keyframed clips of the humanoid, and layers
// each holding a state machine whose states blend those clips. A
// ControllerLibrary loads each once for every Animator.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/HumanoidClip.h"
#include "engine/json/Json.h"
#include "engine/json/Result.h"

namespace crown::engine {

struct ControllerParameter {
    std::string name;
    bool isBool = false;
    float defaultValue = 0.0f;  // a bool's is 0 or 1
};

struct ControllerCondition {
    enum class Test { IsTrue, IsFalse, Greater, Less };
    int parameter = 0;
    Test test = Test::IsTrue;
    float threshold = 0.0f;

    bool holds(const std::vector<float>& values) const;
};

struct ControllerTransition {
    int to = 0;
    float duration = 0.0f;                        // seconds over which the pose crossfades
    std::vector<ControllerCondition> conditions;  // all must hold
};

// A clip placed on a state's blend line.
struct BlendPoint {
    int clip = 0;
    float at = 0.0f;  // the blend parameter's value where this clip plays alone
};

// At most two clips play at once: the neighbours on the blend line.
struct ClipMix {
    int clip[2] = {0, 0};
    float weight[2] = {1.0f, 0.0f};
    int count = 1;
};

struct ControllerState {
    std::string name;
    std::vector<BlendPoint> clips;              // ascending `at`; one clip plays alone
    int blend = -1;                             // the float parameter that moves along them, or -1
    int lean = -1;                              // the float parameter the body leans into, or -1
    std::optional<ControllerCondition> mirror;  // while it holds, left and right swap
    float speed = 1.0f;
    std::vector<ControllerTransition> transitions;  // the first that holds is taken
};

struct ControllerLayer {
    std::string name;
    float weight = 1.0f;
    int entry = 0;
    int sync = -1;  // an earlier layer whose states and times this one plays, or -1
    std::vector<ControllerState> states;
    std::array<bool, kBoneCount> mask;  // the bones the layer poses
};

class AnimatorController;
using ControllerRef = std::shared_ptr<const AnimatorController>;

class AnimatorController {
public:
    // Reads a controller from JSON; `source` names it in errors.
    static Result<ControllerRef> parse(const Json& json, std::string_view source);

    const std::string& name() const { return name_; }
    const std::vector<ControllerParameter>& parameters() const { return parameters_; }
    const std::vector<ControllerLayer>& layers() const { return layers_; }
    const std::vector<HumanoidClip>& clips() const { return clips_; }
    // Index of a parameter, or -1.
    int parameter(std::string_view name) const;

    // What a state plays for the given parameter values (bools as 0 or 1).
    ClipMix mix(const ControllerState& state, const std::vector<float>& values) const;
    // Seconds per cycle: the clips' stride rates blended, so a half-way blend
    // between a 3 s and a 0.7 s cycle steps at the mean of their rates.
    float cycleSeconds(const ClipMix& mix) const;
    // m/s along the facing at playback speed 1, the clips' speeds blended.
    float rootSpeed(const ClipMix& mix) const;
    // The state's pose at `phase` of its cycle; `scratch` is working space.
    void sample(const ControllerState& state, const ClipMix& mix, float phase,
                const std::vector<float>& values, LocalPose& out, LocalPose& scratch) const;

private:
    friend class ControllerReader;

    std::string name_;
    std::vector<ControllerParameter> parameters_;
    std::vector<HumanoidClip> clips_;
    std::vector<ControllerLayer> layers_;
};

}  // namespace crown::engine

#pragma once
// A controller asset (controllers/NAME.json in an asset directory, format in
// docs/animation.md): parameters, and layers each holding a state machine of
// procedural motions. A ControllerLibrary loads each once for every Animator.
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/HumanoidMotion.h"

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
};

struct ControllerTransition {
    int to = 0;
    float duration = 0.0f;                        // seconds over which the pose crossfades
    std::vector<ControllerCondition> conditions;  // all must hold
};

struct ControllerState {
    std::string name;
    Motion motion = Motion::Idle;
    float speed = 1.0f;
    std::vector<ControllerTransition> transitions;  // the first that holds is taken
};

struct ControllerLayer {
    std::string name;
    float weight = 1.0f;
    int entry = 0;
    std::vector<ControllerState> states;
    std::array<bool, kBoneCount> mask;  // the bones the layer poses
};

class AnimatorController {
public:
    struct Loaded {
        std::shared_ptr<const AnimatorController> controller;  // null on error
        std::string error;                                     // names the file and the place in it
    };

    // Reads a controller from JSON; `source` names it in errors.
    static Loaded parse(const nlohmann::json& json, std::string_view source);

    const std::string& name() const { return name_; }
    const std::vector<ControllerParameter>& parameters() const { return parameters_; }
    const std::vector<ControllerLayer>& layers() const { return layers_; }
    // Index of a parameter, or -1.
    int parameter(std::string_view name) const;

private:
    std::string name_;
    std::vector<ControllerParameter> parameters_;
    std::vector<ControllerLayer> layers_;
};

}  // namespace crown::engine

/*
 * Turns a JSON controller into an AnimatorController, then works out what a state plays for given
 * parameter values. Reading resolves the names of parameters, clips and states to vector indices,
 * so playback works with indices alone. In playback, mix() picks one or two clips with their
 * weights, and cycleSeconds(), rootSpeed() and sample() take that ClipMix. These methods are const
 * and keep nothing between calls: values, phase and scratch pose come from the caller, so one
 * controller can serve several Animators. They index without bounds checks and rely on what the
 * reader has verified.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/json/JsonReader.h"

namespace crown::engine {

// Reads the controller format (docs/animation.md) into an AnimatorController,
// one part of the file per function, through a JsonReader that keeps the
// first fault and its place.
class ControllerReader {
public:
    explicit ControllerReader(AnimatorController& c) : c_(c) {}

    // Parameters and clips come before layers because states, conditions and transitions look them
    // up while they are read. A fault does not end the pass: reading goes on with placeholder
    // values, and the result at the end reports the first fault.
    Result<void> read(const JsonNode& root) {
        r_.object(root, {"parameters", "clips", "layers"});
        r_.require(root, "parameters");
        for (const JsonNode& p : r_.list(root["parameters"]))
            c_.parameters_.push_back(parameter(p));
        if (root.has("clips"))
            for (const JsonNode& clip : r_.list(root["clips"])) addClip(clip);
        r_.require(root, "layers");
        const std::vector<JsonNode> layers = r_.list(root["layers"]);
        if (layers.empty()) r_.fail(root["layers"], "a controller needs at least one layer");
        // Layers are appended one at a time, so while one is being read c_.layers_ holds just the
        // earlier ones, which is what readSync() searches. The this-> is needed because the loop
        // variable hides the method.
        for (const JsonNode& layer : layers) c_.layers_.push_back(this->layer(layer));
        return r_.result();
    }

private:
    using Names = std::map<std::string, int, std::less<>>;

    ControllerParameter parameter(const JsonNode& node) {
        r_.object(node, {"name", "type", "default"});
        ControllerParameter p;
        r_.require(node, "name");
        p.name = r_.name(node["name"]);
        // The caller appends p only after this returns, so a hit means an earlier parameter has
        // the name.
        if (c_.parameter(p.name) >= 0)
            r_.fail(node["name"], "parameter \"" + p.name + "\" declared twice");
        r_.require(node, "type");
        p.isBool = r_.oneOf(node["type"], {"float", "bool"}) == 1;
        if (node.has("default"))
            p.defaultValue = p.isBool ? (r_.boolean(node["default"]) ? 1.0f : 0.0f)
                                      : r_.number(node["default"], -1e9f, 1e9f);
        return p;
    }

    void addClip(const JsonNode& node) {
        HumanoidClip clip = this->clip(node);
        if (clips_.contains(clip.name))
            r_.fail(node["name"], "clip \"" + clip.name + "\" declared twice");
        // Taken before the push, so the size is the slot the clip is about to fill.
        clips_[clip.name] = static_cast<int>(c_.clips_.size());
        c_.clips_.push_back(std::move(clip));
    }

    HumanoidClip clip(const JsonNode& node) {
        r_.object(node, {"name", "cycle", "rootSpeed", "lean", "keys"});
        HumanoidClip clip;
        r_.require(node, "name");
        clip.name = r_.name(node["name"]);
        r_.require(node, "cycle");
        // The lower bound keeps the cycle above zero, since cycleSeconds() divides by it.
        clip.cycle = r_.number(node["cycle"], 0.05f, 60.0f);
        if (node.has("rootSpeed")) clip.rootSpeed = r_.number(node["rootSpeed"], -100.0f, 100.0f);
        if (node.has("lean")) clip.lean = r_.number(node["lean"], -90.0f, 90.0f);
        r_.require(node, "keys");
        const std::vector<JsonNode> keys = r_.list(node["keys"]);
        if (keys.empty()) r_.fail(node["keys"], "a clip needs at least one key");
        std::vector<LocalPose> poses;
        for (const JsonNode& key : keys) poses.push_back(this->key(key));
        // After a fault the poses may be empty or hold placeholders, so setKeys() gets them only
        // while none is recorded.
        if (r_.ok()) clip.setKeys(std::move(poses));
        return clip;
    }

    LocalPose key(const JsonNode& node) {
        r_.object(node, {"hips", "bones"});
        LocalPose pose;
        // "hips" moves the hips from where they stand at rest.
        if (node.has("hips")) pose.hips += vector3(node["hips"], 2.0f);
        if (!node.has("bones")) return pose;
        for (const auto& [name, angles] : r_.members(node["bones"])) {
            auto bone = boneByName(name);
            if (!bone) {
                r_.fail(angles, "no bone \"" + name + "\"");
                break;
            }
            // Angles are in degrees, up to a full turn either way. A bone the key leaves out keeps
            // the rotation of a default LocalPose.
            pose[*bone] = eulerDegrees(vector3(angles, 360.0f));
        }
        return pose;
    }

    Vec3 vector3(const JsonNode& node, float limit) {
        if (!node.json().is_array() || node.json().size() != 3) {
            r_.fail(node, expected("[x, y, z]", node.json()));
            // A placeholder that lets the caller go on; the fault just recorded already makes the
            // parse fail.
            return Vec3(0.0f);
        }
        return Vec3(r_.number(node[0], -limit, limit), r_.number(node[1], -limit, limit),
                    r_.number(node[2], -limit, limit));
    }

    ControllerLayer layer(const JsonNode& node) {
        r_.object(node, {"name", "weight", "entry", "mask", "sync", "states", "transitions"});
        ControllerLayer layer;
        r_.require(node, "name");
        layer.name = r_.name(node["name"]);
        if (node.has("weight")) layer.weight = r_.number(node["weight"], 0.0f, 1.0f);
        // Without a mask the layer poses every bone. With one, all bones start off and readMask()
        // turns on those listed, so an empty list poses none.
        layer.mask.fill(!node.has("mask"));
        if (node.has("mask")) readMask(node["mask"], layer.mask);
        if (node.has("sync")) {
            readSync(node, layer);
        } else {
            readStateMachine(node, layer);
        }
        return layer;
    }

    void readMask(const JsonNode& list, std::array<bool, kBoneCount>& mask) {
        for (const JsonNode& item : r_.list(list)) {
            const std::string name = r_.name(item);
            auto bone = boneByName(name);
            if (!bone) {
                r_.fail(item, "no bone \"" + name + "\"");
                break;
            }
            mask[static_cast<size_t>(*bone)] = true;
        }
    }

    // A synced layer plays an earlier layer's states at their times, over its
    // own bones and with its own weight.
    void readSync(const JsonNode& node, ControllerLayer& layer) {
        const std::string source = r_.name(node["sync"]);
        for (size_t e = 0; e < c_.layers_.size(); ++e)
            if (c_.layers_[e].name == source) layer.sync = static_cast<int>(e);
        if (layer.sync < 0) r_.fail(node["sync"], "no earlier layer \"" + source + "\"");
        for (const char* own : {"entry", "states", "transitions"})
            if (node.has(own))
                r_.fail(node[own], "a synced layer plays the states of \"" + source + "\"");
    }

    // All states are read before the entry and the transitions, since those may name any state of
    // the layer, including a later one. names maps each state to its position in layer.states.
    // Without "entry" the layer starts in state 0.
    void readStateMachine(const JsonNode& node, ControllerLayer& layer) {
        r_.require(node, "states");
        const std::vector<JsonNode> states = r_.list(node["states"]);
        if (states.empty()) r_.fail(node["states"], "a layer needs at least one state");
        Names names;
        for (const JsonNode& s : states) {
            ControllerState state = this->state(s, names);
            names[state.name] = static_cast<int>(layer.states.size());
            layer.states.push_back(std::move(state));
        }
        if (node.has("entry")) layer.entry = stateIndex(names, node["entry"]);
        if (node.has("transitions"))
            for (const JsonNode& t : r_.list(node["transitions"])) addTransition(t, names, layer);
    }

    ControllerState state(const JsonNode& node, const Names& taken) {
        r_.object(node, {"name", "clip", "blend", "clips", "lean", "mirror", "speed"});
        ControllerState state;
        r_.require(node, "name");
        state.name = r_.name(node["name"]);
        if (taken.contains(state.name))
            r_.fail(node["name"], "state \"" + state.name + "\" declared twice");
        // Equal answers mean that both keys or neither are present, and each case is a fault.
        if (node.has("clip") == node.has("blend"))
            r_.fail(node, "expected either \"clip\" or \"blend\" with \"clips\"");
        if (node.has("clip")) {
            if (node.has("clips")) r_.fail(node["clips"], "a single clip takes no blend");
            // The position 0 is a filler: blend stays -1, so mix() returns this clip without
            // reading it.
            state.clips.push_back({clipIndex(node["clip"]), 0.0f});
        } else {
            state.blend = floatParameter(node["blend"]);
            r_.require(node, "clips");
            state.clips = blendLine(node["clips"]);
        }
        if (node.has("lean")) state.lean = floatParameter(node["lean"]);
        if (node.has("mirror")) state.mirror = condition(node["mirror"]);
        if (node.has("speed")) state.speed = r_.number(node["speed"], 0.0f, 100.0f);
        return state;
    }

    std::vector<BlendPoint> blendLine(const JsonNode& list) {
        const std::vector<JsonNode> items = r_.list(list);
        if (items.empty()) r_.fail(list, "a blend needs at least one clip");
        std::vector<BlendPoint> points;
        for (const JsonNode& item : items) {
            r_.object(item, {"clip", "at"});
            r_.require(item, "clip");
            const int clip = clipIndex(item["clip"]);
            r_.require(item, "at");
            const float at = r_.number(item["at"], -1e6f, 1e6f);
            // Equal positions are refused too: mix() needs a strictly rising line to find the two
            // neighbours of a value.
            if (!points.empty() && !(at > points.back().at))
                r_.fail(item["at"], "blend points must rise");
            points.push_back({clip, at});
        }
        return points;
    }

    void addTransition(const JsonNode& node, const Names& states, ControllerLayer& layer) {
        r_.object(node, {"from", "to", "duration", "when"});
        ControllerTransition t;
        r_.require(node, "to");
        t.to = stateIndex(states, node["to"]);
        if (node.has("duration")) t.duration = r_.number(node["duration"], 0.0f, 60.0f);
        r_.require(node, "when");
        for (const JsonNode& c : r_.list(node["when"])) t.conditions.push_back(condition(c));
        r_.require(node, "from");
        // t.to may be -1 after a fault, so the transition is dropped before it reaches a state.
        if (!r_.ok()) return;
        // "*" leaves every state but the target.
        if (node["from"].json() == "*") {
            // Each other state gets its own copy: with states 0, 1, 2 and target 1, states 0 and 2
            // receive it. Copies and transitions with a named source are appended in file order,
            // and that order is their priority, because the first that holds is taken.
            for (size_t s = 0; s < layer.states.size(); ++s)
                if (static_cast<int>(s) != t.to) layer.states[s].transitions.push_back(t);
            return;
        }
        const int from = stateIndex(states, node["from"]);
        if (from == t.to) r_.fail(node, "a transition must lead to another state");
        // stateIndex() gives -1 for an unknown name, so the check has to come before the indexing.
        if (r_.ok()) layer.states[static_cast<size_t>(from)].transitions.push_back(t);
    }

    // Reads one test of one parameter, for a transition or for a state's mirror. The test must
    // suit the parameter's type: "is" for a bool, "greater" or "less" for a float.
    ControllerCondition condition(const JsonNode& node) {
        r_.object(node, {"parameter", "is", "greater", "less"});
        ControllerCondition cond;
        r_.require(node, "parameter");
        const std::string name = r_.name(node["parameter"]);
        cond.parameter = c_.parameter(name);
        if (cond.parameter < 0) r_.fail(node["parameter"], "no parameter \"" + name + "\"");
        // An unknown parameter leaves -1 here, which must not index parameters_.
        if (!r_.ok()) return cond;
        const bool isBool = c_.parameters_[static_cast<size_t>(cond.parameter)].isBool;
        // Counting catches none and several alike: "greater" together with "less" gives 2 and is
        // refused. A range takes two conditions in the same "when" list.
        const int tests = int(node.has("is")) + int(node.has("greater")) + int(node.has("less"));
        if (tests != 1) r_.fail(node, "expected exactly one of \"is\", \"greater\", \"less\"");
        if (node.has("is")) {
            if (!isBool) r_.fail(node, "\"" + name + "\" is a float: test it with greater or less");
            cond.test = r_.boolean(node["is"]) ? ControllerCondition::Test::IsTrue
                                               : ControllerCondition::Test::IsFalse;
            return cond;
        }
        if (isBool) r_.fail(node, "\"" + name + "\" is a bool: test it with \"is\"");
        const bool greater = node.has("greater");
        cond.test = greater ? ControllerCondition::Test::Greater : ControllerCondition::Test::Less;
        cond.threshold = r_.number(node[greater ? "greater" : "less"], -1e9f, 1e9f);
        return cond;
    }

    // The parameter a state's blend or lean reads, which must be a float.
    int floatParameter(const JsonNode& node) {
        const std::string name = r_.name(node);
        const int i = c_.parameter(name);
        if (i < 0) {
            r_.fail(node, "no parameter \"" + name + "\"");
        } else if (c_.parameters_[static_cast<size_t>(i)].isBool) {
            r_.fail(node, "\"" + name + "\" is a bool; a blend or lean needs a float");
        }
        return i;
    }

    int clipIndex(const JsonNode& node) { return index(clips_, node, "no clip"); }
    int stateIndex(const Names& states, const JsonNode& node) {
        return index(states, node, "no state", " in this layer");
    }
    // Looks a name up for clipIndex() and stateIndex(). A miss records the fault and returns -1,
    // so a caller must check r_.ok() before indexing with the result.
    int index(const Names& names, const JsonNode& node, const char* none, const char* where = "") {
        const std::string name = r_.name(node);
        auto it = names.find(name);
        if (it != names.end()) return it->second;
        r_.fail(node, std::string(none) + " \"" + name + "\"" + where);
        return -1;
    }

    AnimatorController& c_;
    JsonReader r_;
    // Positions in c_.clips_ by clip name, complete before the first layer is read.
    Names clips_;
};

// Expects one value per parameter, in declaration order. Both comparisons are strict, so a value
// equal to the threshold satisfies neither Greater nor Less.
bool ControllerCondition::holds(const std::vector<float>& values) const {
    const float v = values[static_cast<size_t>(parameter)];
    switch (test) {
        case Test::IsTrue:
            return v != 0.0f;
        case Test::IsFalse:
            return v == 0.0f;
        case Test::Greater:
            return v > threshold;
        case Test::Less:
            return v < threshold;
    }
    return false;
}

// Below the first point or beyond the last, the end clip plays alone, with the default weight 1
// and count 1 of ClipMix. The state needs at least one clip, which the reader enforces.
ClipMix AnimatorController::mix(const ControllerState& state,
                                const std::vector<float>& values) const {
    ClipMix m;
    const auto& points = state.clips;
    m.clip[0] = points.front().clip;
    if (state.blend < 0 || points.size() == 1) return m;
    const float v = values[static_cast<size_t>(state.blend)];
    if (!(v > points.front().at)) return m;  // also NaN
    if (v >= points.back().at) {
        m.clip[0] = points.back().clip;
        return m;
    }
    // v now lies above the first point and below the last, so the search can start at 1 and stops
    // inside the vector without a bounds test.
    size_t i = 1;
    while (points[i].at <= v) ++i;
    // With points at 0, 2 and 6 and v = 3, the loop stops at i = 2 and t = (3 - 2) / (6 - 2) =
    // 0.25, so the clips at 2 and 6 play with weights 0.75 and 0.25.
    const float t = (v - points[i - 1].at) / (points[i].at - points[i - 1].at);
    m.clip[0] = points[i - 1].clip;
    if (t <= 0.0f) return m;  // on a point: that clip alone
    m.clip[1] = points[i].clip;
    m.weight[0] = 1.0f - t;
    m.weight[1] = t;
    m.count = 2;
    return m;
}

// Averages cycles per second, not seconds: 3 s and 0.7 s at half weight each give 0.167 + 0.714 =
// 0.881 cycles per second, or about 1.14 s, where a mean of the durations would give 1.85 s. The
// rate stays above zero because cycles are positive and the weights add up to 1.
float AnimatorController::cycleSeconds(const ClipMix& m) const {
    float rate = 0.0f;
    for (int i = 0; i < m.count; ++i)
        rate += m.weight[i] / clips_[static_cast<size_t>(m.clip[i])].cycle;
    return 1.0f / rate;
}

// Speeds are averaged directly: 1 and 5 m/s at weights 0.75 and 0.25 give 2 m/s. A negative clip
// speed moves against the facing.
float AnimatorController::rootSpeed(const ClipMix& m) const {
    float speed = 0.0f;
    for (int i = 0; i < m.count; ++i)
        speed += m.weight[i] * clips_[static_cast<size_t>(m.clip[i])].rootSpeed;
    return speed;
}

// Builds the pose in a fixed order: blend the clips, lean the hips, then mirror. out and scratch
// must be different poses, since the second clip is sampled into scratch while out still holds the
// first.
void AnimatorController::sample(const ControllerState& state, const ClipMix& m, float phase,
                                const std::vector<float>& values, LocalPose& out,
                                LocalPose& scratch) const {
    clips_[static_cast<size_t>(m.clip[0])].sample(phase, out);
    if (m.count == 2) {
        clips_[static_cast<size_t>(m.clip[1])].sample(phase, scratch);
        blend(out, scratch, m.weight[1], nullptr);
    }
    if (state.lean >= 0) {
        float lean = 0.0f;
        for (int i = 0; i < m.count; ++i)
            lean += m.weight[i] * clips_[static_cast<size_t>(m.clip[i])].lean;
        // The clamp makes a clip's lean its largest roll. Leans of 10 and 20 degrees at weights
        // 0.75 and 0.25 mix to 12.5, and a turn of 0.5 then rolls the hips by 6.25 degrees.
        const float turn = std::clamp(values[static_cast<size_t>(state.lean)], -1.0f, 1.0f);
        // A turn to the right (positive) rolls the body to the right, about the facing.
        if (lean != 0.0f && turn != 0.0f)
            out[Bone::Hips] =
                glm::angleAxis(-lean * turn * kDegToRad, Vec3(0, 0, 1)) * out[Bone::Hips];
    }
    // Comes last so that it acts on the finished pose, lean included.
    if (state.mirror && state.mirror->holds(values)) mirror(out);
}

// Gives the position in declaration order, the same index that conditions, blends and the values
// vector use.
int AnimatorController::parameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The controller is filled through a mutable pointer and handed out as const, so it no longer
// changes once shared. On a fault the partly filled object is dropped and only the error is
// returned.
Result<ControllerRef> AnimatorController::parse(const Json& json, std::string_view source) {
    auto c = std::make_shared<AnimatorController>();
    c->name_ = std::string(source);
    if (auto read = ControllerReader(*c).read(JsonNode(json, source)); !read) return read.error();
    return ControllerRef(std::move(c));
}

}  // namespace crown::engine

/*
 * Runs an animator controller's layers and turns them into one humanoid pose plus the root motion
 * of the frame. Callers set parameters, and advance() tests them to pick transitions, moves the
 * state times and crossfades on, and computes `deltaPosition_`. samplePose() then samples each
 * layer and blends the upper ones over the base. The run-time lists in State are matched by index
 * to the controller's parameters and layers, so setController() rebuilds them whenever the
 * controller changes.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ControllerLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/schema/Schema.h"
#include "engine/services/Log.h"

namespace crown::engine {

namespace {

// Where one layer stands in its states. A synced layer has an entry too, but only its weight is
// used; its state and time come from the layer it follows.
struct LayerRun {
    int current = 0;
    float time = 0.0f;  // normalised
    int previous = -1;  // the state being faded out, or -1
    float previousTime = 0.0f;
    float fade = 0.0f;  // seconds into the crossfade
    float fadeDuration = 0.0f;
    float weight = 1.0f;

    // How much of the pose is the current state's.
    float currentShare() const {
        // Without a fade, or with one of zero length, the current state has the whole pose; this
        // also avoids dividing by zero. At 0.1 s into a 0.25 s fade the share is 0.4.
        if (previous < 0 || fadeDuration <= 0.0f) return 1.0f;
        return std::clamp(fade / fadeDuration, 0.0f, 1.0f);
    }
};

}  // namespace

struct Animator::State {
    std::vector<float> values;  // bools as 0 or 1
    std::vector<LayerRun> layers;
    // Mutable because the const getters also warn. It is not cleared with a new controller, so a
    // name already reported stays quiet.
    mutable std::set<std::string, std::less<>> warned;
    // Per layer, its states' pose over every bone, before its mask and weight.
    std::vector<LocalPose> sampled;
    LocalPose base, scratch, fading;
};

// The rest pose stands until a controller gives another, so the pose can be read before awake().
Animator::Animator() : state_(std::make_unique<State>()) {
    pose_ = HumanoidPose::rest();
}

Animator::~Animator() = default;

void Animator::awake() {
    if (auto* system = runtime().system<AnimationSystem>()) system->add(*this);
    // A controller handed over before the object woke is kept; otherwise the one named in the
    // settings is loaded.
    if (!asset_) setController(controller_);
}

void Animator::onDestroy() {
    if (auto* system = runtime().system<AnimationSystem>()) system->remove(*this);
}

bool Animator::setController(std::string_view name) {
    controller_ = std::string(name);
    auto* system = runtime().system<AnimationSystem>();
    auto loaded = system ? system->controllers().load(name)
                         : AssetError{"", "", "no animation system to read controllers from"};
    if (!loaded) {
        warn(" has no controller: " + loaded.error().text());
        // A failed load also drops any earlier controller, which brings back the rest pose and
        // leaves no layers or parameters.
        setController(ControllerRef());
        return false;
    }
    setController(std::move(*loaded));
    return true;
}

// Starts over: parameters return to their defaults and layers to their entry states at time 0,
// with no fade from the old controller. A null controller is allowed and means the rest pose.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    asset_ = std::move(controller);
    State& s = *state_;
    s.values.clear();
    s.layers.clear();
    if (asset_) {
        for (auto& p : asset_->parameters()) s.values.push_back(p.defaultValue);
        for (auto& l : asset_->layers()) {
            LayerRun run;
            run.current = l.entry;
            run.weight = l.weight;
            s.layers.push_back(run);
        }
    }
    s.sampled.resize(s.layers.size());
    deltaPosition_ = Vec3(0.0f);
    // Poses at once, so nobody sees the old controller's pose before the next advance().
    samplePose();
}

int Animator::parameterIndex(std::string_view name, bool isBool) const {
    if (!asset_) return -1;
    const int i = asset_->parameter(name);
    // A parameter of the other type counts as missing, so getFloat() on a bool warns and returns
    // 0.
    if (i < 0 || asset_->parameters()[static_cast<size_t>(i)].isBool != isBool) return -1;
    return i;
}

// A missing parameter keeps its established line, "Animator: no float
// parameter "Speed"", which readers of the log search for.
void Animator::warnOnce(std::string_view name, const char* kind) const {
    const std::string what = std::string(kind) + " parameter \"" + std::string(name) + "\"";
    // The key includes the kind, so the same name asked for as float and as bool is reported once
    // for each.
    if (state_->warned.insert(what).second)
        runtime().log().warning("Animator: no " + what, object().path());
}

// `message` continues `Animator on "<object>"`, as every component's warning does.
void Animator::warnOnce(const std::string& key, const std::string& message) const {
    if (state_->warned.insert(key).second) warn(message);
}

bool Animator::hasParameter(std::string_view name) const {
    return asset_ && asset_->parameter(name) >= 0;
}

void Animator::setFloat(std::string_view name, float value) {
    const int i = parameterIndex(name, false);
    if (i < 0) return warnOnce(name, "float");
    // A value of NaN or infinity is dropped without a word and the old one stays, since it would
    // spread into the clip mix.
    if (std::isfinite(value)) state_->values[static_cast<size_t>(i)] = value;
}

void Animator::setFloat(std::string_view name, float value, float dampTime, float dt) {
    const int i = parameterIndex(name, false);
    if (i < 0) return warnOnce(name, "float");
    if (!std::isfinite(value)) return;
    float& v = state_->values[static_cast<size_t>(i)];
    // No usable damping time means the value is set at once; the negated test catches NaN as well.
    // With damping, a dt of 0 changes nothing. From 0 toward 10 with dampTime and dt both 0.1, the
    // value goes to 5, then 7.5.
    if (!(dampTime > 0.0f) || !std::isfinite(dampTime)) {
        v = value;
    } else if (dt > 0.0f && std::isfinite(dt)) {
        // dt / (dampTime + dt) lies in (0, 1): the value closes in without overshooting.
        v += (value - v) * dt / (dampTime + dt);
    }
}

float Animator::getFloat(std::string_view name) const {
    const int i = parameterIndex(name, false);
    if (i < 0) {
        warnOnce(name, "float");
        return 0.0f;
    }
    return state_->values[static_cast<size_t>(i)];
}

void Animator::setBool(std::string_view name, bool value) {
    const int i = parameterIndex(name, true);
    if (i < 0) return warnOnce(name, "bool");
    state_->values[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

bool Animator::getBool(std::string_view name) const {
    const int i = parameterIndex(name, true);
    if (i < 0) {
        warnOnce(name, "bool");
        return false;
    }
    return state_->values[static_cast<size_t>(i)] != 0.0f;
}

Animator::StateInfo Animator::currentState(int layer) const {
    // Covers the case without a controller too, as there are no layers then. Callers may ask for
    // layer 1 of a controller that has only one.
    if (layer < 0 || layer >= layerCount()) return {};
    // A synced layer is where the layer it follows is.
    const int own = asset_->layers()[static_cast<size_t>(layer)].sync;
    const int source = own >= 0 ? own : layer;
    const LayerRun& run = state_->layers[static_cast<size_t>(source)];
    return {
        asset_->layers()[static_cast<size_t>(source)].states[static_cast<size_t>(run.current)].name,
        run.time};
}

int Animator::layerCount() const {
    return static_cast<int>(state_->layers.size());
}

float Animator::layerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return state_->layers[static_cast<size_t>(layer)].weight;
}

void Animator::setLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        // The key holds the layer number, so each wrong index is reported once.
        warnOnce("layer:" + std::to_string(layer),
                 ": no layer " + std::to_string(layer) + " to weigh");
        return;
    }
    if (!std::isfinite(weight)) return;
    // A synced layer keeps a weight of its own. Layer 0's weight is stored but does not change the
    // pose, since samplePose() applies weights from layer 1 up.
    state_->layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Zero is accepted and freezes the state times, fades and root motion, while advance() still tests
// transitions.
void Animator::setSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0.0f) {
        warn(": playback speed " + std::to_string(speed) + " refused; kept " +
             std::to_string(speed_));
        return;
    }
    speed_ = speed;
}

void Animator::advance(float dt) {
    // Cleared before the early return, so a frame that does not advance cannot apply the last
    // frame's motion again.
    deltaPosition_ = Vec3(0.0f);
    if (!asset_ || !(dt > 0.0f) || !std::isfinite(dt)) return;
    State& s = *state_;
    const float step = dt * speed_;
    const AnimatorController& c = *asset_;
    const auto& layers = c.layers();

    float rootSpeed0 = 0.0f;
    for (size_t li = 0; li < layers.size(); ++li) {
        const ControllerLayer& layer = layers[li];
        if (layer.sync >= 0) continue;
        LayerRun& run = s.layers[li];
        // The first transition in list order whose conditions all hold is taken, at most one per
        // layer and call. One without conditions holds at once.
        for (const ControllerTransition& t :
             layer.states[static_cast<size_t>(run.current)].transitions) {
            bool all = true;
            for (const auto& cond : t.conditions) all = all && cond.holds(s.values);
            if (!all) continue;
            // The state being left keeps its time and plays on while it fades. If a fade was
            // already running, its older state is dropped here, as only one previous state is
            // kept.
            run.previous = run.current;
            run.previousTime = run.time;
            run.fade = 0.0f;
            run.fadeDuration = t.duration;
            run.current = t.to;
            run.time = 0.0f;
            break;
        }
        // Looked up after the transitions, so a state entered in this call already moves on by
        // this step.
        const ControllerState& cur = layer.states[static_cast<size_t>(run.current)];
        const ClipMix mix = c.mix(cur, s.values);
        // Time is counted in cycles: a step of 0.02 s in a 0.8 s cycle adds 0.025. It is not
        // wrapped here, so 2.25 means a quarter into the third cycle.
        run.time += step * cur.speed / c.cycleSeconds(mix);
        float speed = c.rootSpeed(mix) * cur.speed;
        if (run.previous >= 0) {
            const ControllerState& prev = layer.states[static_cast<size_t>(run.previous)];
            const ClipMix prevMix = c.mix(prev, s.values);
            run.previousTime += step * prev.speed / c.cycleSeconds(prevMix);
            run.fade += step;
            const float share = run.currentShare();
            // Root speed is blended by the same share as the pose, so the stride matches the
            // ground covered. With current speed 4, previous 2 and share 0.25 it is 1 + 1.5 = 2.5.
            speed = speed * share + c.rootSpeed(prevMix) * prev.speed * (1.0f - share);
            // Cleared after the blend, when the share has reached 1, so dropping the old state
            // causes no jump.
            if (run.fade >= run.fadeDuration) run.previous = -1;
        }
        // Only the base layer moves the object; upper layers add pose alone.
        if (li == 0) rootSpeed0 = speed;
    }
    // Forward is the object's own +z, turned into world space. `step` already holds the playback
    // speed, so slower playback also covers less ground.
    deltaPosition_ = transform().rotation() * Vec3(0.0f, 0.0f, rootSpeed0 * step);
    samplePose();
}

void Animator::samplePose() {
    State& s = *state_;
    if (!asset_) {
        pose_ = HumanoidPose::rest();
        return;
    }
    const AnimatorController& c = *asset_;
    const auto& layers = c.layers();
    // Keeps the fraction of a cycle: 2.25 becomes 0.25.
    auto cycle = [](float t) { return t - std::floor(t); };
    for (size_t li = 0; li < layers.size(); ++li) {
        const ControllerLayer& layer = layers[li];
        LocalPose& out = s.sampled[li];
        // A layer of weight 0 must still be sampled when a later layer copies its pose; otherwise
        // that layer would show a stale one.
        const bool followed =
            std::any_of(layers.begin() + static_cast<long>(li) + 1, layers.end(),
                        [&](const ControllerLayer& l) { return l.sync == static_cast<int>(li); });
        if (li > 0 && s.layers[li].weight <= 0.0f && !followed) continue;
        if (layer.sync >= 0) {
            // Copies a pose made earlier in this loop, so the layer followed must have a lower
            // index.
            out = s.sampled[static_cast<size_t>(layer.sync)];
            continue;
        }
        const LayerRun& run = s.layers[li];
        const ControllerState& cur = layer.states[static_cast<size_t>(run.current)];
        c.sample(cur, c.mix(cur, s.values), cycle(run.time), s.values, out, s.scratch);
        if (run.previous < 0) continue;
        // Fade: the previous state's pose underneath, the current one over it.
        const ControllerState& prev = layer.states[static_cast<size_t>(run.previous)];
        c.sample(prev, c.mix(prev, s.values), cycle(run.previousTime), s.values, s.fading,
                 s.scratch);
        // The blend writes into `fading`, hence the copy back. No mask is given here, because
        // masks apply when the layers are combined below.
        blend(s.fading, out, run.currentShare(), nullptr);
        out = s.fading;
    }
    // The base layer poses the bones of its mask; the rest stand as at rest.
    s.base = LocalPose();
    // Relies on the controller having at least one layer.
    const auto& baseMask = layers[0].mask;
    s.base.hips = baseMask[static_cast<size_t>(Bone::Hips)] ? s.sampled[0].hips : s.base.hips;
    for (size_t b = 0; b < static_cast<size_t>(kBoneCount); ++b)
        if (baseMask[b]) s.base.rotation[b] = s.sampled[0].rotation[b];
    // Later layers go over earlier ones, so their order matters where masks share bones.
    for (size_t li = 1; li < layers.size(); ++li) {
        const float w = s.layers[li].weight;
        if (w <= 0.0f) continue;
        blend(s.base, s.sampled[li], w, &layers[li].mask);
    }
    s.base.toPose(pose_);
}

void describe(Schema<Animator>& s) {
    // This stores just the name; awake() loads the controller.
    s.setting("controller", &Animator::controller_);
    s.setting("applyRootMotion", &Animator::applyRootMotion_);
    s.setting("speed", &Animator::speed_).atLeast(0);
    s.state("state", [](const Animator& a) { return a.currentState(0).name; });
    s.state("normalizedTime", [](const Animator& a) { return a.currentState(0).normalizedTime; });
    // The upper values read layer 1, and with a single layer they show an empty name and weight 0.
    s.state("upperState", [](const Animator& a) { return a.currentState(1).name; });
    s.state("upperWeight", [](const Animator& a) { return a.layerWeight(1); });
}

CROWN_COMPONENT(Animator);

}  // namespace crown::engine

#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

namespace crown::engine {

namespace {

using Json = nlohmann::json;

// A fault in the asset, at a place in it ("layers[1].states[0].clip").
struct AssetError {
    std::string where;
    std::string what;
};

std::string kindOf(const Json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "true or false";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "\"" + j.get<std::string>() + "\"";
    if (j.is_array()) return "a list";
    return "an object";
}

[[noreturn]] void fail(const std::string& where, std::string what) {
    throw AssetError{where, std::move(what)};
}

const Json& member(const Json& object, const std::string& where, const char* key) {
    if (!object.contains(key)) fail(where, std::string("missing \"") + key + "\"");
    return object[key];
}

void onlyKeys(const Json& object, const std::string& where,
              std::initializer_list<std::string_view> allowed) {
    if (!object.is_object()) fail(where, "expected an object, got " + kindOf(object));
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (auto k : allowed) known = known || it.key() == k;
        if (!known) fail(where, "unknown key \"" + it.key() + "\"");
    }
}

std::string text(const Json& j, const std::string& where) {
    if (!j.is_string() || j.get<std::string>().empty())
        fail(where, "expected a name, got " + kindOf(j));
    return j.get<std::string>();
}

float number(const Json& j, const std::string& where, float min, float max) {
    if (!j.is_number()) fail(where, "expected a number, got " + kindOf(j));
    const float v = j.get<float>();
    if (!std::isfinite(v) || v < min || v > max)
        fail(where, "expected a number from " + std::to_string(min) + " to " + std::to_string(max) +
                        ", got " + j.dump());
    return v;
}

const Json& list(const Json& j, const std::string& where) {
    if (!j.is_array()) fail(where, "expected a list, got " + kindOf(j));
    return j;
}

std::string at(const std::string& where, const char* key, size_t i) {
    return where + (where.empty() ? "" : ".") + key + "[" + std::to_string(i) + "]";
}
std::string at(const std::string& where, const char* key) {
    return where + (where.empty() ? "" : ".") + key;
}

ControllerCondition readCondition(const AnimatorController& c,
                                  const std::vector<ControllerParameter>& params, const Json& j,
                                  const std::string& where) {
    onlyKeys(j, where, {"parameter", "is", "greater", "less"});
    ControllerCondition cond;
    const std::string name = text(member(j, where, "parameter"), at(where, "parameter"));
    cond.parameter = c.parameter(name);
    if (cond.parameter < 0) fail(at(where, "parameter"), "no parameter \"" + name + "\"");
    const bool isBool = params[static_cast<size_t>(cond.parameter)].isBool;
    const int tests = int(j.contains("is")) + int(j.contains("greater")) + int(j.contains("less"));
    if (tests != 1) fail(where, "expected exactly one of \"is\", \"greater\", \"less\"");
    if (j.contains("is")) {
        if (!isBool) fail(where, "\"" + name + "\" is a float: test it with greater or less");
        if (!j["is"].is_boolean()) fail(at(where, "is"), "expected true or false");
        cond.test = j["is"].get<bool>() ? ControllerCondition::Test::IsTrue
                                        : ControllerCondition::Test::IsFalse;
        return cond;
    }
    if (isBool) fail(where, "\"" + name + "\" is a bool: test it with \"is\"");
    const bool greater = j.contains("greater");
    const char* key = greater ? "greater" : "less";
    cond.test = greater ? ControllerCondition::Test::Greater : ControllerCondition::Test::Less;
    cond.threshold = number(j[key], at(where, key), -1e9f, 1e9f);
    return cond;
}

Vec3 vector3(const Json& j, const std::string& where, float limit) {
    if (!j.is_array() || j.size() != 3) fail(where, "expected [x, y, z], got " + kindOf(j));
    return Vec3(number(j[0], where + "[0]", -limit, limit),
                number(j[1], where + "[1]", -limit, limit),
                number(j[2], where + "[2]", -limit, limit));
}

HumanoidClip readClip(const Json& j, const std::string& where) {
    onlyKeys(j, where, {"name", "cycle", "rootSpeed", "lean", "keys"});
    HumanoidClip clip;
    clip.name = text(member(j, where, "name"), at(where, "name"));
    clip.cycle = number(member(j, where, "cycle"), at(where, "cycle"), 0.05f, 60.0f);
    if (j.contains("rootSpeed"))
        clip.rootSpeed = number(j["rootSpeed"], at(where, "rootSpeed"), -100.0f, 100.0f);
    if (j.contains("lean")) clip.lean = number(j["lean"], at(where, "lean"), -90.0f, 90.0f);
    const Json& keys = list(member(j, where, "keys"), at(where, "keys"));
    if (keys.empty()) fail(at(where, "keys"), "a clip needs at least one key");
    std::vector<LocalPose> poses;
    for (size_t k = 0; k < keys.size(); ++k) {
        const std::string kw = at(where, "keys", k);
        onlyKeys(keys[k], kw, {"hips", "bones"});
        LocalPose pose;
        // "hips" moves the hips from where they stand at rest.
        if (keys[k].contains("hips")) pose.hips += vector3(keys[k]["hips"], at(kw, "hips"), 2.0f);
        if (keys[k].contains("bones")) {
            const Json& bones = keys[k]["bones"];
            if (!bones.is_object())
                fail(at(kw, "bones"), "expected an object, got " + kindOf(bones));
            for (auto it = bones.begin(); it != bones.end(); ++it) {
                const std::string bw = at(kw, "bones") + "." + it.key();
                auto bone = boneByName(it.key());
                if (!bone) fail(bw, "no bone \"" + it.key() + "\"");
                pose[*bone] = eulerDegrees(vector3(it.value(), bw, 360.0f));
            }
        }
        poses.push_back(pose);
    }
    clip.setKeys(std::move(poses));
    return clip;
}

// The parameter a state reads, which must be a float.
int floatParameter(const AnimatorController& c, const Json& j, const std::string& where) {
    const std::string name = text(j, where);
    const int i = c.parameter(name);
    if (i < 0) fail(where, "no parameter \"" + name + "\"");
    if (c.parameters()[static_cast<size_t>(i)].isBool)
        fail(where, "\"" + name + "\" is a bool; a blend or lean needs a float");
    return i;
}

}  // namespace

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
    size_t i = 1;
    while (points[i].at <= v) ++i;
    const float t = (v - points[i - 1].at) / (points[i].at - points[i - 1].at);
    m.clip[0] = points[i - 1].clip;
    if (t <= 0.0f) return m;  // on a point: that clip alone
    m.clip[1] = points[i].clip;
    m.weight[0] = 1.0f - t;
    m.weight[1] = t;
    m.count = 2;
    return m;
}

float AnimatorController::cycleSeconds(const ClipMix& m) const {
    float rate = 0.0f;
    for (int i = 0; i < m.count; ++i)
        rate += m.weight[i] / clips_[static_cast<size_t>(m.clip[i])].cycle;
    return 1.0f / rate;
}

float AnimatorController::rootSpeed(const ClipMix& m) const {
    float speed = 0.0f;
    for (int i = 0; i < m.count; ++i)
        speed += m.weight[i] * clips_[static_cast<size_t>(m.clip[i])].rootSpeed;
    return speed;
}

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
        const float turn = std::clamp(values[static_cast<size_t>(state.lean)], -1.0f, 1.0f);
        // A turn to the right (positive) rolls the body to the right, about the facing.
        if (lean != 0.0f && turn != 0.0f)
            out[Bone::Hips] =
                glm::angleAxis(-lean * turn * kDegToRad, Vec3(0, 0, 1)) * out[Bone::Hips];
    }
    if (state.mirror && state.mirror->holds(values)) mirror(out);
}

int AnimatorController::parameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

AnimatorController::Loaded AnimatorController::parse(const Json& json, std::string_view source) {
    auto c = std::make_shared<AnimatorController>();
    c->name_ = std::string(source);
    try {
        onlyKeys(json, "", {"parameters", "clips", "layers"});
        const Json& params = list(member(json, "", "parameters"), "parameters");
        for (size_t i = 0; i < params.size(); ++i) {
            const std::string where = at("", "parameters", i);
            onlyKeys(params[i], where, {"name", "type", "default"});
            ControllerParameter p;
            p.name = text(member(params[i], where, "name"), at(where, "name"));
            if (c->parameter(p.name) >= 0)
                fail(at(where, "name"), "parameter \"" + p.name + "\" declared twice");
            const std::string type = text(member(params[i], where, "type"), at(where, "type"));
            if (type != "float" && type != "bool")
                fail(at(where, "type"), "expected \"float\" or \"bool\", got \"" + type + "\"");
            p.isBool = type == "bool";
            if (params[i].contains("default")) {
                const Json& d = params[i]["default"];
                if (p.isBool && !d.is_boolean())
                    fail(at(where, "default"), "expected true or false, got " + kindOf(d));
                p.defaultValue = p.isBool ? (d.get<bool>() ? 1.0f : 0.0f)
                                          : number(d, at(where, "default"), -1e9f, 1e9f);
            }
            c->parameters_.push_back(std::move(p));
        }

        std::map<std::string, int, std::less<>> clipByName;
        if (json.contains("clips")) {
            const Json& clips = list(json["clips"], "clips");
            for (size_t i = 0; i < clips.size(); ++i) {
                HumanoidClip clip = readClip(clips[i], at("", "clips", i));
                if (clipByName.contains(clip.name))
                    fail(at(at("", "clips", i), "name"),
                         "clip \"" + clip.name + "\" declared twice");
                clipByName[clip.name] = static_cast<int>(i);
                c->clips_.push_back(std::move(clip));
            }
        }
        auto clipIndex = [&](const Json& j, const std::string& where) {
            const std::string name = text(j, where);
            auto it = clipByName.find(name);
            if (it == clipByName.end()) fail(where, "no clip \"" + name + "\"");
            return it->second;
        };

        const Json& layers = list(member(json, "", "layers"), "layers");
        if (layers.empty()) fail("layers", "a controller needs at least one layer");
        for (size_t li = 0; li < layers.size(); ++li) {
            const std::string lw = at("", "layers", li);
            const Json& lj = layers[li];
            onlyKeys(lj, lw, {"name", "weight", "entry", "mask", "sync", "states", "transitions"});
            ControllerLayer layer;
            layer.name = text(member(lj, lw, "name"), at(lw, "name"));
            if (lj.contains("weight")) layer.weight = number(lj["weight"], at(lw, "weight"), 0, 1);
            layer.mask.fill(true);
            if (lj.contains("mask")) {
                layer.mask.fill(false);
                const Json& mask = list(lj["mask"], at(lw, "mask"));
                for (size_t b = 0; b < mask.size(); ++b) {
                    const std::string bone = text(mask[b], at(lw, "mask", b));
                    auto found = boneByName(bone);
                    if (!found) fail(at(lw, "mask", b), "no bone \"" + bone + "\"");
                    layer.mask[static_cast<size_t>(*found)] = true;
                }
            }

            if (lj.contains("sync")) {
                // A synced layer plays an earlier layer's states at their times,
                // over its own bones and with its own weight.
                const std::string source = text(lj["sync"], at(lw, "sync"));
                for (size_t e = 0; e < c->layers_.size(); ++e)
                    if (c->layers_[e].name == source) layer.sync = static_cast<int>(e);
                if (layer.sync < 0) fail(at(lw, "sync"), "no earlier layer \"" + source + "\"");
                for (const char* own : {"entry", "states", "transitions"})
                    if (lj.contains(own))
                        fail(at(lw, own), "a synced layer plays the states of \"" + source + "\"");
                c->layers_.push_back(std::move(layer));
                continue;
            }
            const Json& states = list(member(lj, lw, "states"), at(lw, "states"));
            if (states.empty()) fail(at(lw, "states"), "a layer needs at least one state");
            std::map<std::string, int, std::less<>> byName;
            for (size_t si = 0; si < states.size(); ++si) {
                const std::string sw = at(lw, "states", si);
                const Json& sj = states[si];
                onlyKeys(sj, sw, {"name", "clip", "blend", "clips", "lean", "mirror", "speed"});
                ControllerState state;
                state.name = text(member(sj, sw, "name"), at(sw, "name"));
                if (byName.contains(state.name))
                    fail(at(sw, "name"), "state \"" + state.name + "\" declared twice");
                if (sj.contains("clip") == sj.contains("blend"))
                    fail(sw, "expected either \"clip\" or \"blend\" with \"clips\"");
                if (sj.contains("clip")) {
                    if (sj.contains("clips")) fail(at(sw, "clips"), "a single clip takes no blend");
                    state.clips.push_back({clipIndex(sj["clip"], at(sw, "clip")), 0.0f});
                } else {
                    state.blend = floatParameter(*c, sj["blend"], at(sw, "blend"));
                    const Json& points = list(member(sj, sw, "clips"), at(sw, "clips"));
                    if (points.empty()) fail(at(sw, "clips"), "a blend needs at least one clip");
                    for (size_t pi = 0; pi < points.size(); ++pi) {
                        const std::string pw = at(sw, "clips", pi);
                        onlyKeys(points[pi], pw, {"clip", "at"});
                        BlendPoint point{
                            clipIndex(member(points[pi], pw, "clip"), at(pw, "clip")),
                            number(member(points[pi], pw, "at"), at(pw, "at"), -1e6f, 1e6f)};
                        if (!state.clips.empty() && !(point.at > state.clips.back().at))
                            fail(at(pw, "at"), "blend points must rise");
                        state.clips.push_back(point);
                    }
                }
                if (sj.contains("lean"))
                    state.lean = floatParameter(*c, sj["lean"], at(sw, "lean"));
                if (sj.contains("mirror"))
                    state.mirror =
                        readCondition(*c, c->parameters_, sj["mirror"], at(sw, "mirror"));
                if (sj.contains("speed"))
                    state.speed = number(sj["speed"], at(sw, "speed"), 0, 100);
                byName[state.name] = static_cast<int>(si);
                layer.states.push_back(std::move(state));
            }
            auto stateIndex = [&](const Json& j, const std::string& where) {
                const std::string name = text(j, where);
                auto it = byName.find(name);
                if (it == byName.end()) fail(where, "no state \"" + name + "\" in this layer");
                return it->second;
            };
            layer.entry = lj.contains("entry") ? stateIndex(lj["entry"], at(lw, "entry")) : 0;

            if (lj.contains("transitions")) {
                const Json& ts = list(lj["transitions"], at(lw, "transitions"));
                for (size_t ti = 0; ti < ts.size(); ++ti) {
                    const std::string tw = at(lw, "transitions", ti);
                    onlyKeys(ts[ti], tw, {"from", "to", "duration", "when"});
                    ControllerTransition t;
                    t.to = stateIndex(member(ts[ti], tw, "to"), at(tw, "to"));
                    if (ts[ti].contains("duration"))
                        t.duration = number(ts[ti]["duration"], at(tw, "duration"), 0, 60);
                    const Json& when = list(member(ts[ti], tw, "when"), at(tw, "when"));
                    for (size_t ci = 0; ci < when.size(); ++ci)
                        t.conditions.push_back(
                            readCondition(*c, c->parameters_, when[ci], at(tw, "when", ci)));
                    // "*" leaves every state but the target.
                    const Json& from = member(ts[ti], tw, "from");
                    if (from.is_string() && from.get<std::string>() == "*") {
                        for (size_t s = 0; s < layer.states.size(); ++s)
                            if (static_cast<int>(s) != t.to)
                                layer.states[s].transitions.push_back(t);
                    } else {
                        const int s = stateIndex(from, at(tw, "from"));
                        if (s == t.to) fail(tw, "a transition must lead to another state");
                        layer.states[static_cast<size_t>(s)].transitions.push_back(t);
                    }
                }
            }
            c->layers_.push_back(std::move(layer));
        }
    } catch (const AssetError& e) {
        return {nullptr,
                std::string(source) + ": " + (e.where.empty() ? "" : e.where + ": ") + e.what};
    }
    return {std::move(c), {}};
}

}  // namespace crown::engine

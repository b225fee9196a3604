#include "engine/animation/AnimatorController.h"

#include <cmath>
#include <initializer_list>
#include <map>

namespace crown::engine {

namespace {

using Json = nlohmann::json;

// A fault in the asset, at a place in it ("layers[1].states[0].motion").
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

}  // namespace

int AnimatorController::parameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

AnimatorController::Loaded AnimatorController::parse(const Json& json, std::string_view source) {
    auto c = std::make_shared<AnimatorController>();
    c->name_ = std::string(source);
    try {
        onlyKeys(json, "", {"parameters", "layers"});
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

        const Json& layers = list(member(json, "", "layers"), "layers");
        if (layers.empty()) fail("layers", "a controller needs at least one layer");
        for (size_t li = 0; li < layers.size(); ++li) {
            const std::string lw = at("", "layers", li);
            const Json& lj = layers[li];
            onlyKeys(lj, lw, {"name", "weight", "entry", "mask", "states", "transitions"});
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

            const Json& states = list(member(lj, lw, "states"), at(lw, "states"));
            if (states.empty()) fail(at(lw, "states"), "a layer needs at least one state");
            std::map<std::string, int, std::less<>> byName;
            for (size_t si = 0; si < states.size(); ++si) {
                const std::string sw = at(lw, "states", si);
                onlyKeys(states[si], sw, {"name", "motion", "speed"});
                ControllerState state;
                state.name = text(member(states[si], sw, "name"), at(sw, "name"));
                if (byName.contains(state.name))
                    fail(at(sw, "name"), "state \"" + state.name + "\" declared twice");
                const std::string motion = text(member(states[si], sw, "motion"), at(sw, "motion"));
                auto m = motionByName(motion);
                if (!m) fail(at(sw, "motion"), "no motion \"" + motion + "\"");
                state.motion = *m;
                if (states[si].contains("speed"))
                    state.speed = number(states[si]["speed"], at(sw, "speed"), 0, 100);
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

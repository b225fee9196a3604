#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/schema/Schema.h"

namespace crown::engine {

namespace {

const std::string kNone;

float wrapTime(const AnimationClip& clip, float t) {
    const float length = clip.length();
    if (length <= 0.0f) return 0.0f;
    switch (clip.wrap) {
        case WrapMode::Once:
            return std::min(t, length);
        case WrapMode::Loop:
            return std::fmod(t, length);
        case WrapMode::PingPong: {
            const float m = std::fmod(t, 2.0f * length);
            return m > length ? 2.0f * length - m : m;
        }
    }
    return 0.0f;
}

// The value of one channel at time t, through the keys that carry it; false
// when no key does.
template <class Pick>
bool sampleChannel(const AnimationClip& clip, std::uint8_t channel, float t, Pick pick, Vec3& out) {
    const TransformKey* before = nullptr;
    const TransformKey* after = nullptr;
    for (const TransformKey& k : clip.keys) {
        if (!(k.channels & channel)) continue;
        if (k.time <= t) {
            before = &k;
        } else {
            after = &k;
            break;
        }
    }
    if (!before && !after) return false;
    if (!before || !after) {
        out = pick(before ? *before : *after);
        return true;
    }
    float u = (t - before->time) / (after->time - before->time);
    if (clip.interpolation == Interpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
    out = pick(*before) + (pick(*after) - pick(*before)) * u;
    return true;
}

}  // namespace

void Animation::awake() {
    if (auto* system = runtime().system<AnimationSystem>()) system->add(*this);
}

void Animation::onDestroy() {
    if (auto* system = runtime().system<AnimationSystem>()) system->remove(*this);
}

void Animation::start() {
    if (playAutomatically_) play();
}

void Animation::addClip(AnimationClip clip) {
    std::stable_sort(clip.keys.begin(), clip.keys.end(),
                     [](const TransformKey& a, const TransformKey& b) { return a.time < b.time; });
    clips_.push_back(std::move(clip));
}

int Animation::clipIndex(std::string_view name) const {
    if (name.empty()) return -1;
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animation::play() {
    return play(defaultClip_);
}

bool Animation::play(std::string_view clip) {
    const int i = clipIndex(clip);
    if (i < 0 || clips_[static_cast<size_t>(i)].keys.empty()) return false;
    if (playing_ != i) {
        playing_ = i;
        clipTime_ = 0.0f;
    }
    return true;
}

void Animation::stop() {
    playing_ = -1;
    clipTime_ = 0.0f;
}

const std::string& Animation::playingClip() const {
    return playing_ >= 0 ? clips_[static_cast<size_t>(playing_)].name : kNone;
}

void Animation::advance(float dt) {
    if (playing_ < 0 || !(dt >= 0.0f) || !std::isfinite(dt)) return;
    const AnimationClip& clip = clips_[static_cast<size_t>(playing_)];
    clipTime_ += dt;
    const float t = wrapTime(clip, clipTime_);
    Transform& tr = transform();
    Vec3 v;
    if (sampleChannel(
            clip, kKeyPosition, t, [](auto& k) { return k.position; }, v))
        tr.setLocalPosition(v);
    if (sampleChannel(
            clip, kKeyRotation, t, [](auto& k) { return k.rotation; }, v))
        tr.setLocalRotation(eulerDegrees(v));
    if (sampleChannel(
            clip, kKeyScale, t, [](auto& k) { return k.scale; }, v))
        tr.setLocalScale(v);
    // A clip played once stops on its last pose.
    if (clip.wrap == WrapMode::Once && clipTime_ >= clip.length()) stop();
}

Json FieldCodec<AnimationClip>::encode(const AnimationClip& clip) {
    static const char* wraps[] = {"once", "loop", "pingPong"};
    Json keys = Json::array();
    for (const TransformKey& k : clip.keys) {
        Json key{{"time", k.time}};
        if (k.channels & kKeyPosition) key["position"] = FieldCodec<Vec3>::encode(k.position);
        if (k.channels & kKeyRotation) key["rotation"] = FieldCodec<Vec3>::encode(k.rotation);
        if (k.channels & kKeyScale) key["scale"] = FieldCodec<Vec3>::encode(k.scale);
        keys.push_back(std::move(key));
    }
    return Json{
        {"name", clip.name},
        {"wrap", wraps[static_cast<int>(clip.wrap)]},
        {"interpolation", clip.interpolation == Interpolation::Smooth ? "smooth" : "linear"},
        {"keys", std::move(keys)}};
}

std::string FieldCodec<AnimationClip>::decode(const Json& j, AnimationClip& out,
                                              ResolveContext& ctx) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        return expected("a clip with a \"name\"", j);
    AnimationClip clip;
    clip.name = j["name"].get<std::string>();
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "name" && it.key() != "wrap" && it.key() != "interpolation" &&
            it.key() != "keys")
            return "clip \"" + clip.name + "\": unknown key \"" + it.key() + "\"";
    if (j.contains("wrap")) {
        const Json& w = j["wrap"];
        if (w == "once")
            clip.wrap = WrapMode::Once;
        else if (w == "loop")
            clip.wrap = WrapMode::Loop;
        else if (w == "pingPong")
            clip.wrap = WrapMode::PingPong;
        else
            return "clip \"" + clip.name + "\": wrap " + expected("once, loop or pingPong", w);
    }
    if (j.contains("interpolation")) {
        const Json& i = j["interpolation"];
        if (i == "linear")
            clip.interpolation = Interpolation::Linear;
        else if (i == "smooth")
            clip.interpolation = Interpolation::Smooth;
        else
            return "clip \"" + clip.name + "\": interpolation " + expected("linear or smooth", i);
    }
    if (j.contains("keys")) {
        const Json& keys = j["keys"];
        if (!keys.is_array()) return "clip \"" + clip.name + "\": keys " + expected("a list", keys);
        for (size_t n = 0; n < keys.size(); ++n) {
            const Json& k = keys[n];
            const std::string where = "clip \"" + clip.name + "\" key " + std::to_string(n) + ": ";
            if (!k.is_object() || !k.contains("time") || !k["time"].is_number())
                return where + expected("an object with a \"time\"", k);
            TransformKey key;
            key.time = k["time"].get<float>();
            if (!std::isfinite(key.time) || key.time < 0.0f)
                return where + expected("a time of 0 or more", k["time"]);
            key.channels = 0;
            struct Field {
                const char* name;
                Vec3 TransformKey::*value;
                std::uint8_t channel;
            };
            for (const Field& f : {Field{"position", &TransformKey::position, kKeyPosition},
                                   Field{"rotation", &TransformKey::rotation, kKeyRotation},
                                   Field{"scale", &TransformKey::scale, kKeyScale}}) {
                if (!k.contains(f.name)) continue;
                if (auto error = FieldCodec<Vec3>::decode(k[f.name], key.*f.value, ctx);
                    !error.empty())
                    return where + f.name + ": " + error;
                key.channels |= f.channel;
            }
            for (auto it = k.begin(); it != k.end(); ++it)
                if (it.key() != "time" && it.key() != "position" && it.key() != "rotation" &&
                    it.key() != "scale")
                    return where + "unknown key \"" + it.key() + "\"";
            clip.keys.push_back(key);
        }
        std::stable_sort(
            clip.keys.begin(), clip.keys.end(),
            [](const TransformKey& a, const TransformKey& b) { return a.time < b.time; });
    }
    out = std::move(clip);
    return {};
}

void describe(Schema<Animation>& s) {
    s.setting("clips", &Animation::clips_);
    s.setting("defaultClip", &Animation::defaultClip_);
    s.setting("playAutomatically", &Animation::playAutomatically_);
    s.state("playing", [](const Animation& a) { return a.playingClip(); });
    s.state("clipTime", &Animation::clipTime_);
    s.operation("play", [](Animation& a) { a.play(); });
    s.operation("stop", &Animation::stop);
}

CROWN_COMPONENT(Animation);

}  // namespace crown::engine

/*
 * Plays keyframed clips on an object's transform and converts clips to and from JSON. A component
 * joins the AnimationSystem when it wakes, and the system then calls advance() to move the clip
 * time, wrap it and sample each channel on its own. Sampling and the clip's length both rely on
 * keys sorted by time, which addClip() and the JSON decoder each ensure. `playing_` is an index
 * into `clips_`, with -1 for no clip.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/json/JsonReader.h"
#include "engine/schema/Schema.h"

namespace crown::engine {

namespace {

// playingClip() returns a reference, so the empty answer needs a string that outlives the call.
const std::string kNone;

// Maps the ever-growing clip time into the range the keys cover. A clip without keys, or with its
// only key at 0, has length 0 and is sampled at 0, which also keeps fmod from dividing by zero.
float wrapTime(const AnimationClip& clip, float t) {
    const float length = clip.length();
    if (length <= 0.0f) return 0.0f;
    switch (clip.wrap) {
        case WrapMode::Once:
            return std::min(t, length);
        case WrapMode::Loop:
            return std::fmod(t, length);
        case WrapMode::PingPong: {
            // One round trip is twice the length, and its second half runs backward. With length
            // 2, time 3 gives m = 3 and so 4 - 3 = 1.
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
    // Keys that lack the channel are passed over, so a curve spans them. Of several keys at the
    // same time the last one counts once t reaches it.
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
    // Outside the first or last key of this channel the nearest value holds; there is no
    // extrapolation.
    if (!before || !after) {
        out = pick(before ? *before : *after);
        return true;
    }
    // `after` is later than t and `before` is not, so the divisor is above zero and u lies from 0
    // up to 1.
    float u = (t - before->time) / (after->time - before->time);
    // Eases in and out with zero slope at both keys: u = 0.25 becomes 0.0625 * 2.5 = 0.156, while
    // 0.5 stays 0.5.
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
    // A stable sort keeps keys of equal time in the order given, which decides the one
    // sampleChannel() uses.
    std::stable_sort(clip.keys.begin(), clip.keys.end(),
                     [](const TransformKey& a, const TransformKey& b) { return a.time < b.time; });
    clips_.push_back(std::move(clip));
}

// The first clip wins when names repeat. An empty name finds nothing, even if a clip has no name,
// so an unset default clip plays nothing.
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
    // A refused request leaves the clip that is already playing untouched.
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
    // Written as a negation so that NaN is refused too. A dt of 0 passes and poses the object
    // without moving the clip on.
    if (playing_ < 0 || !(dt >= 0.0f) || !std::isfinite(dt)) return;
    const AnimationClip& clip = clips_[static_cast<size_t>(playing_)];
    clipTime_ += dt;
    const float t = wrapTime(clip, clipTime_);
    Transform& tr = transform();
    Vec3 v;
    // A channel that no key carries leaves its part of the transform as it is, so other code may
    // drive that part.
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
    Json keys = Json::array();
    for (const TransformKey& k : clip.keys) {
        // Only the channels a key carries are written, because decoding takes the presence of a
        // name as the channel's bit.
        Json key{{"time", k.time}};
        if (k.channels & kKeyPosition) key["position"] = FieldCodec<Vec3>::encode(k.position);
        if (k.channels & kKeyRotation) key["rotation"] = FieldCodec<Vec3>::encode(k.rotation);
        if (k.channels & kKeyScale) key["scale"] = FieldCodec<Vec3>::encode(k.scale);
        keys.push_back(std::move(key));
    }
    return Json{{"name", clip.name},
                {"wrap", FieldCodec<WrapMode>::encode(clip.wrap)},
                {"interpolation", FieldCodec<Interpolation>::encode(clip.interpolation)},
                {"keys", std::move(keys)}};
}

namespace {

TransformKey readKey(JsonReader& r, const JsonNode& k, ResolveContext& ctx) {
    TransformKey key;
    r.object(k, {"time", "position", "rotation", "scale"}, "a key");
    r.require(k, "time");
    key.time = r.number(k["time"]);
    // Judged only while nothing has failed, since after a failed read the time need not come from
    // the JSON.
    if (r.ok() && key.time < 0.0f)
        r.fail(k["time"], expected("a time of 0 or more", k["time"].json()));
    // A new key starts with every channel on, so the bits are cleared and set again per name
    // found: position and scale give 1 + 4 = 5.
    key.channels = 0;
    struct Channel {
        const char* name;
        Vec3 TransformKey::*value;
        std::uint8_t bit;
    };
    for (const Channel& c : {Channel{"position", &TransformKey::position, kKeyPosition},
                             Channel{"rotation", &TransformKey::rotation, kKeyRotation},
                             Channel{"scale", &TransformKey::scale, kKeyScale}}) {
        if (!r.ok() || !k.has(c.name)) continue;
        if (auto error = FieldCodec<Vec3>::decode(k[c.name].json(), key.*c.value, ctx);
            !error.empty())
            r.fail(k[c.name], error);
        key.channels |= c.bit;
    }
    return key;
}

}  // namespace

std::string FieldCodec<AnimationClip>::decode(const Json& j, AnimationClip& out,
                                              ResolveContext& ctx) {
    const JsonNode root(j, "");
    JsonReader r;
    // Built aside and moved to `out` at the end, so a clip that fails to decode leaves the
    // caller's value unchanged.
    AnimationClip clip;
    r.object(root, {"name", "wrap", "interpolation", "keys"}, "a clip");
    r.require(root, "name");
    clip.name = r.string(root["name"]);
    if (root.has("wrap")) clip.wrap = WrapMode(r.oneOf(root["wrap"], EnumNames<WrapMode>::names));
    if (root.has("interpolation"))
        clip.interpolation =
            Interpolation(r.oneOf(root["interpolation"], EnumNames<Interpolation>::names));
    if (root.has("keys"))
        for (const JsonNode& k : r.list(root["keys"])) clip.keys.push_back(readKey(r, k, ctx));
    if (auto& error = r.error()) {
        // Where in the clip, as "clip "swing": /keys/2/time: expected ...".
        std::string text = clip.name.empty() ? "clip" : "clip " + Json(clip.name).dump();
        if (!error->pointer.empty()) text += ": " + error->pointer;
        return text + ": " + error->message;
    }
    std::stable_sort(clip.keys.begin(), clip.keys.end(),
                     [](const TransformKey& a, const TransformKey& b) { return a.time < b.time; });
    out = std::move(clip);
    return {};
}

void describe(Schema<Animation>& s) {
    s.setting("clips", &Animation::clips_);
    s.setting("defaultClip", &Animation::defaultClip_);
    s.setting("playAutomatically", &Animation::playAutomatically_);
    s.state("playing", [](const Animation& a) { return a.playingClip(); });
    s.state("clipTime", &Animation::clipTime_);
    // The lambda picks the overload without a name and drops its result, so a default clip that
    // cannot play goes unreported here.
    s.operation("play", [](Animation& a) { a.play(); });
    s.operation("stop", &Animation::stop);
}

CROWN_COMPONENT(Animation);

}  // namespace crown::engine

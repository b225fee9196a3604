#pragma once
// Legacy keyframed transform clips: position, rotation and scale curves with
// a wrap mode each. An object moved by clips carries a kinematic body or a
// static collider, which follows it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/schema/FieldCodec.h"

namespace crown::engine {

enum class WrapMode { Once, Loop, PingPong };
template <>
struct EnumNames<WrapMode> {
    static constexpr std::string_view names[] = {"once", "loop", "pingPong"};
};
enum class Interpolation { Linear, Smooth };
template <>
struct EnumNames<Interpolation> {
    static constexpr std::string_view names[] = {"linear", "smooth"};
};

// Which of a key's values take part in its clip's curves.
enum KeyChannel : std::uint8_t {
    kKeyPosition = 1,
    kKeyRotation = 2,
    kKeyScale = 4,
    kKeyAll = 7,
};

struct TransformKey {
    float time = 0.0f;
    Vec3 position{0.0f};  // local, as the transform's own
    Vec3 rotation{0.0f};  // Euler degrees, interpolated per angle (so 0 to 720 spins twice)
    Vec3 scale{1.0f};
    std::uint8_t channels = kKeyAll;  // a curve only passes through the keys that carry it
};

struct AnimationClip {
    std::string name;
    WrapMode wrap = WrapMode::Once;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<TransformKey> keys;  // by time

    float length() const { return keys.empty() ? 0.0f : keys.back().time; }
};

class Animation : public Component {
public:
    // Plays the default clip, stopping the others; false when there is none or it has no keys.
    // A clip that is already playing goes on from where it is.
    bool play();
    bool play(std::string_view clip);
    void stop();
    bool isPlaying() const { return playing_ >= 0; }
    const std::string& playingClip() const;
    float clipTime() const { return clipTime_; }
    const std::vector<AnimationClip>& clips() const { return clips_; }
    // Keys are put in time order.
    void addClip(AnimationClip clip);
    void setDefaultClip(std::string name) { defaultClip_ = std::move(name); }
    const std::string& defaultClip() const { return defaultClip_; }
    void setPlayAutomatically(bool on) { playAutomatically_ = on; }

    // Advances the playing clip by dt and poses the transform (animation system).
    void advance(float dt);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    friend void describe(Schema<Animation>&);
    int clipIndex(std::string_view name) const;

    std::vector<AnimationClip> clips_;
    std::string defaultClip_;
    bool playAutomatically_ = false;
    int playing_ = -1;
    float clipTime_ = 0.0f;
};

// In a scene: {"name": "swing", "wrap": "loop", "interpolation": "smooth",
//   "keys": [{"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}]};
// a key may leave out any of position, rotation and scale.
template <>
struct FieldCodec<AnimationClip> {
    static const char* kind() { return "clip"; }
    static Json encode(const AnimationClip& clip);
    static std::string decode(const Json& j, AnimationClip& out, ResolveContext& ctx);
};

}  // namespace crown::engine

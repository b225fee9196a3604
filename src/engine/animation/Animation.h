#pragma once
// Legacy keyframed transform clips: position, rotation and scale curves with
// a wrap mode each. An object moved by clips carries a kinematic body or a
// static collider, which follows it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace crown::engine {

enum class WrapMode { Once, Loop, PingPong };
enum class Interpolation { Linear, Smooth };

struct TransformKey {
    float time = 0.0f;
    Vec3 position{0.0f};
    Vec3 rotation{0.0f};  // Euler degrees
    Vec3 scale{1.0f};
};

struct AnimationClip {
    std::string name;
    WrapMode wrap = WrapMode::Once;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<TransformKey> keys;  // by time
};

class Animation : public Component {
public:
    // Plays the default clip, stopping the others; false when there is none or it has no keys.
    bool play();
    bool play(std::string_view clip);
    void stop();
    bool isPlaying() const { return playing_ >= 0; }
    const std::string& playingClip() const;
    const std::vector<AnimationClip>& clips() const { return clips_; }
    void addClip(AnimationClip clip) { clips_.push_back(std::move(clip)); }
    void setDefaultClip(std::string name) { defaultClip_ = std::move(name); }

    // Advances the playing clip by dt and poses the transform (animation system).
    void advance(float dt);

protected:
    void start() override;

private:
    friend void describe(Schema<Animation>&);
    std::vector<AnimationClip> clips_;
    std::string defaultClip_;
    bool playAutomatically_ = false;
    int playing_ = -1;
    float clipTime_ = 0.0f;
};

}  // namespace crown::engine

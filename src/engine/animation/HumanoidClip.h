#pragma once
// A looping clip of the humanoid, read from a controller asset: local poses
// keyed at even steps over one cycle, sampled along a smooth curve through
// them, with how long a cycle lasts and how fast it carries the root.
#include <array>
#include <string>
#include <vector>

#include "engine/animation/HumanoidPose.h"

namespace crown::engine {

class HumanoidClip {
public:
    std::string name;
    float cycle = 1.0f;      // seconds per loop at playback speed 1
    float rootSpeed = 0.0f;  // m/s along the facing at playback speed 1
    float lean = 0.0f;       // degrees the body rolls into a turn of 1 radian

    // Key i of n lies at phase i / n. Works out the curve through them once,
    // so that sampling is a cubic per bone.
    void setKeys(std::vector<LocalPose> keys);
    const std::vector<LocalPose>& keys() const { return keys_; }

    // The pose at `phase` (wrapped to 0..1): a Catmull-Rom curve through the
    // keys, closed over the loop, so motion is smooth across every key. No
    // keys give the rest pose.
    void sample(float phase, LocalPose& out) const;

private:
    // The cubic from one key to the next: value = ((c3·t + c2)·t + c1)·t + c0.
    struct Segment {
        std::array<std::array<Vec4, 4>, kBoneCount> rotation;  // quaternions as (x, y, z, w)
        std::array<Vec3, 4> hips;
    };
    std::vector<LocalPose> keys_;
    std::vector<Segment> segments_;
};

// Left and right exchanged: the pose as seen in a mirror across the body's
// middle plane (x = 0 in root space).
void mirror(LocalPose& pose);

}  // namespace crown::engine

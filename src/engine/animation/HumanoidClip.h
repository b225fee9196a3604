#pragma once
// A looping clip of the humanoid, read from a controller asset: local poses
// keyed at even steps over one cycle, sampled along a smooth curve through
// them, with how long a cycle lasts and how fast it carries the root.
#include <string>
#include <vector>

#include "engine/animation/HumanoidPose.h"

namespace crown::engine {

struct HumanoidClip {
    std::string name;
    float cycle = 1.0f;           // seconds per loop at playback speed 1
    float rootSpeed = 0.0f;       // m/s along the facing at playback speed 1
    float lean = 0.0f;            // degrees the body rolls into a turn of 1 radian
    std::vector<LocalPose> keys;  // key i at phase i / keys.size(); at least one

    // The pose at `phase` (0..1, wrapped): a Catmull-Rom curve through the
    // keys, closed over the loop, so motion is smooth across every key.
    void sample(float phase, LocalPose& out) const;
};

// Left and right exchanged: the pose as seen in a mirror across the body's
// middle plane (x = 0 in root space).
void mirror(LocalPose& pose);

}  // namespace crown::engine

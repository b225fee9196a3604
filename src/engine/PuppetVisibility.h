#pragma once
// Tells every puppet, once a frame before the physics steps, whether some
// active camera may see it, so that the ones nobody sees can sleep
// (docs/animation.md). The test is the cameras' own: their field of view,
// clip planes and place, never the window, so `sim` and `play` agree.
#include "engine/core/FrameSystem.h"
#include "engine/core/Math.h"

namespace crown::engine {

class Camera;
class Runtime;

class PuppetVisibility : public FrameSystem {
public:
    explicit PuppetVisibility(Runtime& runtime) : runtime_(runtime) {}

    // Whether a sphere is within the camera's view, taken as wide as any
    // screen from 9:21 (portrait) to 2.4:1 (landscape) shows it.
    static bool mayShow(const Camera& camera, Vec3 centre, float radius);

    void beginPhysicsSteps(int steps) override;

private:
    Runtime& runtime_;
};

}  // namespace crown::engine

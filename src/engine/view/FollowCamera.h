#pragma once
// Keeps its object behind and above a target, easing toward it each frame
// after everything else has moved (lateUpdate), and looks a little ahead of it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace crown::engine {

class FollowCamera : public Component {
public:
    Ref<Transform> target;
    Vec3 offset{0.0f, 4.0f, -7.0f};  // from the target, in world axes
    Vec3 lookAt{0.0f, 1.0f, 4.0f};   // the point looked at, from the target
    float smoothing = 6.0f;          // per second; 0 snaps

protected:
    void start() override;
    void lateUpdate() override;

private:
    void place(float blend);
};

}  // namespace crown::engine

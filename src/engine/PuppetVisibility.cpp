#include "engine/PuppetVisibility.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/puppet/PuppetController.h"
#include "engine/view/Camera.h"

namespace crown::engine {

namespace {

// The widest screen the view is taken for, width over height; a narrower
// one than 9:16 opens the view upward and downward (render/CameraView), by
// 9/16 over 9/21 = 1.31 at 9:21, taken here as 4/3.
constexpr float kWidest = 2.4f;
constexpr float kTallest = 4.0f / 3.0f;

// A runner's puppet fills a sphere this big about its hips; the margin covers
// a frame's run and the camera's catching up, so a puppet wakes before it shows.
constexpr float kHipsHeight = 0.95f;
constexpr float kReach = 1.0f;
constexpr float kMargin = 2.0f;

}  // namespace

bool PuppetVisibility::mayShow(const Camera& camera, Vec3 centre, float radius) {
    const Transform& eye = camera.transform();
    // The camera looks along its +z, +x to the right and +y up.
    const Vec3 p = glm::inverse(eye.rotation()) * (centre - eye.position());
    if (p.z + radius < camera.nearClip || p.z - radius > camera.farClip) return false;
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDegToRad;
    const float up = std::tan(0.5f * fov) * kTallest;
    const float side = std::tan(0.5f * fov) * kWidest;
    // A side plane through the eye at slope s lies r·sqrt(1 + s²) along z from a sphere touching
    // it.
    auto within = [&](float offset, float slope) {
        return std::abs(offset) <= p.z * slope + radius * std::sqrt(1.0f + slope * slope);
    };
    return within(p.x, side) && within(p.y, up);
}

void PuppetVisibility::beginPhysicsSteps(int steps) {
    if (steps <= 0) return;
    std::vector<const Camera*> cameras;
    for (const Camera* camera : runtime_.componentsOf<Camera>())
        if (camera->isActiveAndEnabled()) cameras.push_back(camera);
    for (PuppetController* puppet : runtime_.componentsOf<PuppetController>()) {
        const SceneObject* target = puppet->target();
        // With no camera there is no view to judge by: everything counts as seen.
        bool seen = cameras.empty() || !target;
        if (!seen) {
            const Vec3 hips = target->transform().position() + Vec3(0.0f, kHipsHeight, 0.0f);
            seen = std::any_of(cameras.begin(), cameras.end(), [&](const Camera* camera) {
                return mayShow(*camera, hips, kReach + kMargin);
            });
        }
        puppet->setInView(seen);
    }
}

}  // namespace crown::engine

/*
 * Eases its object toward a point offset from the target, then turns it to the look-at point.
 * start() places it with a full blend, so the first frame does not glide in from afar.
 */
#include "engine/view/FollowCamera.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/schema/Registry.h"

namespace crown::engine {

void describe(Schema<FollowCamera>& s) {
    s.setting("target", &FollowCamera::target);
    s.setting("offset", &FollowCamera::offset);
    s.setting("lookAt", &FollowCamera::lookAt);
    s.setting("smoothing", &FollowCamera::smoothing);
}

CROWN_COMPONENT(FollowCamera);

void FollowCamera::start() {
    place(1.0f);
}

void FollowCamera::lateUpdate() {
    // With smoothing 6, a 1/30 s frame blends 0.181, the same as two 1/60 s frames of 0.095 each.
    const float dt = runtime().time().deltaTime();
    // Frame-rate independent easing: the same distance closes per second at any dt.
    place(smoothing > 0.0f ? 1.0f - std::exp(-smoothing * dt) : 1.0f);
}

void FollowCamera::place(float blend) {
    Transform* t = target.get();
    if (!t) return;
    const Vec3 focus = t->position();
    const Vec3 position = glm::mix(transform().position(), focus + offset, blend);
    transform().setPosition(position);
    const Vec3 view = focus + lookAt - position;
    // A view of almost no length has no direction to normalize, so the old rotation stays.
    if (glm::length(view) > 1e-4f)
        transform().setRotation(glm::quatLookAtLH(glm::normalize(view), Vec3(0, 1, 0)));
}

}  // namespace crown::engine

/*
 * Drops a ray from a point, steps past whatever belongs to a runner, and lays one translucent disc
 * on the first other surface, tilted to it and shrunk and faded by the height.
 */
#include "render/looks/BlobShadow.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "render/looks/Palette.h"
#include "render/looks/RunnerBodies.h"
#include "render/looks/Shapes.h"

namespace crown::render {

using namespace engine;

namespace {
constexpr float kShadowReach = 60.0f;
}

void addBlobShadow(Vec3 above, float radius, const LookContext& context, DrawList& out) {
    if (!context.physics || !isFinite(above)) return;
    QueryFilter filter;
    filter.triggers = TriggerInteraction::Ignore;
    Vec3 origin = above;
    // At most four rays are cast, so a point with four runner hits in a row below it gets no
    // shadow.
    for (int tries = 0; tries < 4; ++tries) {
        auto hit = context.physics->raycast(origin, Vec3(0, -1, 0), kShadowReach, filter);
        if (!hit || !hit->collider) return;
        const SceneObject& what = hit->collider->object();
        // Rays from a runner first meet its own limbs; look past them.
        if ((context.runners && context.runners->colourOf(what)) ||
            RunnerBodies::runnerAbove(&what)) {
            origin = hit->point - Vec3(0, 0.01f, 0);
            continue;
        }
        float height = std::max(above.y - hit->point.y, 0.0f);
        // A drop of 4 m gives a fade of 0.6, hence 0.84 of the radius and an alpha of 0.27; from 8
        // m up the fade stays at 0.2.
        float fade = std::clamp(1.0f - height / 10.0f, 0.2f, 1.0f);
        // A normal too short to normalize counts as straight up.
        Vec3 n = glm::length(hit->normal) > 0.5f ? glm::normalize(hit->normal) : Vec3(0, 1, 0);
        Mat4 disc = glm::translate(Mat4(1.0f), hit->point + 0.02f * n) *
                    glm::mat4_cast(glm::rotation(Vec3(0, 1, 0), n));
        Vec4 colour = palette::kShadow;
        colour.w *= fade;
        out.add(Primitive::Disc, scaled(disc, Vec3(radius * (0.6f + 0.4f * fade))), colour,
                {0.0f, 1.0f, 1.0f, 0.0f});
        return;
    }
}

}  // namespace crown::render

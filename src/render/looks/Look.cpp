/*
 * Gives looks their default drawing: an object is split into its enabled colliders, each passed to
 * the virtual drawCollider, so a look may override either step.
 */
#include "render/looks/Look.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/view/Visual.h"

namespace crown::render {

void Look::drawObject(const engine::SceneObject& object, const engine::Visual* visual,
                      const LookContext& context, LookOutput& out) const {
    for (const auto& c : object.components())
        if (auto* collider = dynamic_cast<const engine::Collider*>(c.get());
            collider && collider->enabled())
            drawCollider(*collider, visual, context, out);
}

// Empty rather than pure, so that a look drawing whole objects, such as the crown, need not define
// it.
void Look::drawCollider(const engine::Collider&, const engine::Visual*, const LookContext&,
                        LookOutput&) const {}

engine::Vec4 colourOf(const engine::Visual* visual, engine::Vec4 fallback) {
    return visual ? visual->colour : fallback;
}

}  // namespace crown::render

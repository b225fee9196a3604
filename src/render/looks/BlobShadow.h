#pragma once
// A dark disc on whatever lies below a point, smaller and fainter the higher
// the point flies: the shadow under a runner or a ball.
#include "engine/core/Math.h"
#include "render/looks/Look.h"

namespace crown::render {

void addBlobShadow(engine::Vec3 above, float radius, const LookContext& context, DrawList& out);

}  // namespace crown::render

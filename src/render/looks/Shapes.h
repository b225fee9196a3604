#pragma once
// The base shapes looks are built from: a collider as it is, rods and balls
// between world points, and the matrices that place and scale them.
#include "engine/core/Math.h"
#include "render/DrawList.h"

namespace crown::engine {
class Collider;
}

namespace crown::render {

// The collider's centre in the world, in its object's frame.
engine::Mat4 shapeBase(const engine::Collider& collider);
engine::Mat4 scaled(const engine::Mat4& m, engine::Vec3 s);

// The collider's own shape: a box, a sphere, a capsule (a cylinder and two
// balls) or a mesh. A body part's capsule is `jointed`: its rounded ends are
// centred on its joints, so that limbs meet in a round knee or elbow.
void addColliderShape(DrawList& out, const engine::Collider& collider, engine::Vec4 colour,
                      Surface surface = {}, bool jointed = false);
// A rod between two world points; the joints' balls round its ends off.
void addRod(DrawList& out, engine::Vec3 a, engine::Vec3 b, float radius, engine::Vec4 colour);
void addBall(DrawList& out, engine::Vec3 at, float radius, engine::Vec4 colour);

}  // namespace crown::render

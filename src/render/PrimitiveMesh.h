#pragma once
// Geometry of the shapes the renderer instances, built once on the CPU.
// Triangles wind counter-clockwise seen from outside.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace crown::render {

struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Cube of side 1 about the origin.
MeshData makeBox();
// Sphere of radius 1.
MeshData makeSphere(int segments = 12, int rings = 7);
// Cylinder of radius 1 along y from -0.5 to 0.5, with caps.
MeshData makeCylinder(int segments = 12);
// Disc of radius 1 in the xz plane, facing +y.
MeshData makeDisc(int segments = 16);
// A triangle list with one normal per face (course geometry).
MeshData makeFlatMesh(const std::vector<engine::Vec3>& vertices, const std::vector<int>& triangles);

}  // namespace crown::render

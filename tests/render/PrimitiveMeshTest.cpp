// The instanced shapes are closed and wind outward, which face culling relies on.
#include <gtest/gtest.h>

#include "render/PrimitiveMesh.h"

namespace crown::render {
namespace {

using engine::Vec3;

void expectOutwardWinding(const MeshData& mesh, Vec3 centre) {
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        Vec3 a = mesh.vertices.at(mesh.indices[i]).position;
        Vec3 b = mesh.vertices.at(mesh.indices[i + 1]).position;
        Vec3 c = mesh.vertices.at(mesh.indices[i + 2]).position;
        Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-7f) continue;  // the sphere's poles
        Vec3 out = (a + b + c) / 3.0f - centre;
        ASSERT_GT(glm::dot(n, out), 0.0f) << "triangle " << i / 3;
        ASSERT_GT(glm::dot(n, mesh.vertices[mesh.indices[i]].normal), 0.0f) << "triangle " << i / 3;
    }
}

TEST(PrimitiveMesh, ClosedShapesWindOutward) {
    expectOutwardWinding(makeBox(), Vec3(0.0f));
    expectOutwardWinding(makeSphere(), Vec3(0.0f));
    expectOutwardWinding(makeCylinder(), Vec3(0.0f));
    expectOutwardWinding(makeDisc(), Vec3(0, -1, 0));  // faces up
}

TEST(PrimitiveMesh, CourseMeshesSkipBrokenTriangles) {
    std::vector<Vec3> v = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {2, 0, 0}};
    // One good triangle, one degenerate, one with an index out of range, a dangling pair.
    MeshData mesh = makeFlatMesh(v, {0, 1, 2, 0, 2, 3, 0, 1, 9, 1, 2});
    ASSERT_EQ(mesh.indices.size(), 3u);
    EXPECT_EQ(mesh.vertices[0].normal, Vec3(0, 1, 0));
}

}  // namespace
}  // namespace crown::render

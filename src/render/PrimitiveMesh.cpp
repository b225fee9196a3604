/*
 * Turns a few shape parameters, or a raw triangle list, into vertex and index arrays ready for a
 * GPU upload. The functions share no state: each fills a fresh MeshData, and a small helper gives
 * the index the next vertex will get. Vertices are repeated wherever neighbouring faces need
 * different normals, so indices are shared only within a smooth surface or a flat face.
 */
#include "render/PrimitiveMesh.h"

#include <cmath>

namespace crown::render {

using engine::kPi;
using engine::Vec3;

namespace {
std::uint32_t index(const MeshData& mesh) {
    return static_cast<std::uint32_t>(mesh.vertices.size());
}
}  // namespace

MeshData makeBox() {
    MeshData mesh;
    // Each face: its normal and two in-plane axes with u x v = normal.
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // u must be perpendicular to n: the x axis serves the two y faces and the y axis the other
        // four.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(n, u);
        // Taken before the pushes, so base is the first of this face's four corners.
        std::uint32_t base = index(mesh);
        for (auto [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            mesh.vertices.push_back({0.5f * (n + float(a) * u + float(b) * v), n});
        // v = n x u, so u x v = n and these corners wind counter-clockwise about n.
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return mesh;
}

MeshData makeSphere(int segments, int rings) {
    MeshData mesh;
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * float(r) / float(rings);  // from the top
        // Runs to s == segments, repeating the first column at the seam. Both counts are divisors,
        // so they must be positive.
        for (int s = 0; s <= segments; ++s) {
            float theta = 2.0f * kPi * float(s) / float(segments);
            Vec3 p(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            mesh.vertices.push_back({p, p});
        }
    }
    const auto row = std::uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a lies on ring r and b directly below it. With 12 segments a row holds 13 vertices,
            // so r = 1, s = 2 gives a = 15 and b = 28. At the poles one triangle of each quad
            // collapses to no area.
            std::uint32_t a = std::uint32_t(r) * row + std::uint32_t(s), b = a + row;
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return mesh;
}

MeshData makeCylinder(int segments) {
    MeshData mesh;
    for (int s = 0; s <= segments; ++s) {
        float theta = 2.0f * kPi * float(s) / float(segments);
        Vec3 n(std::cos(theta), 0.0f, std::sin(theta));
        mesh.vertices.push_back({n + Vec3(0, 0.5f, 0), n});
        mesh.vertices.push_back({n - Vec3(0, 0.5f, 0), n});
    }
    for (int s = 0; s < segments; ++s) {
        // Side vertices alternate top and bottom, so column s sits at 2s and 2s + 1, and the next
        // column is 2 further on.
        std::uint32_t top = std::uint32_t(2 * s), bottom = top + 1;
        mesh.indices.insert(mesh.indices.end(),
                            {top, top + 2, bottom, top + 2, bottom + 2, bottom});
    }
    for (float side : {1.0f, -1.0f}) {
        // The caps get their own vertices because the side's normals point outward, not along y.
        std::uint32_t centre = index(mesh);
        Vec3 n(0, side, 0);
        mesh.vertices.push_back({Vec3(0, 0.5f * side, 0), n});
        for (int s = 0; s <= segments; ++s) {
            float theta = 2.0f * kPi * float(s) / float(segments);
            mesh.vertices.push_back({Vec3(std::cos(theta), 0.5f * side, std::sin(theta)), n});
        }
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = centre + 1 + std::uint32_t(s);
            // The rim runs from +x toward +z, which is clockwise seen from above, so the top cap
            // swaps its rim vertices and the bottom cap does not.
            if (side > 0)
                mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
            else
                mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
        }
    }
    return mesh;
}

MeshData makeDisc(int segments) {
    MeshData mesh;
    mesh.vertices.push_back({Vec3(0.0f), Vec3(0, 1, 0)});
    for (int s = 0; s <= segments; ++s) {
        float theta = 2.0f * kPi * float(s) / float(segments);
        mesh.vertices.push_back({Vec3(std::cos(theta), 0, std::sin(theta)), Vec3(0, 1, 0)});
    }
    for (int s = 0; s < segments; ++s)
        mesh.indices.insert(mesh.indices.end(), {0u, std::uint32_t(s) + 2, std::uint32_t(s) + 1});
    return mesh;
}

MeshData makeFlatMesh(const std::vector<Vec3>& vertices, const std::vector<int>& triangles) {
    MeshData mesh;
    const auto count = static_cast<int>(vertices.size());
    // A leftover of one or two indices at the end is ignored, and a triangle with an index out of
    // range is skipped alone.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= count || i1 >= count || i2 >= count) continue;
        Vec3 a = vertices[size_t(i0)], b = vertices[size_t(i1)], c = vertices[size_t(i2)];
        // The input's winding decides the side the normal points to: (0,0,0), (0,0,1), (1,0,0)
        // gives +y.
        Vec3 n = glm::cross(b - a, c - a);
        float length = glm::length(n);
        // Written as a negated test so that a NaN length, which fails every comparison, is skipped
        // too.
        if (!(length > 0.0f)) continue;  // degenerate or not finite
        n /= length;
        std::uint32_t base = index(mesh);
        mesh.vertices.insert(mesh.vertices.end(), {{a, n}, {b, n}, {c, n}});
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
    }
    return mesh;
}

}  // namespace crown::render

/*
 * Casts a ray or a swept sphere at one box, sphere or capsule and compares the result with values
 * worked out by hand. The table at the end supplies the cases; for each one the test builds a
 * fresh scene, adds a single collider from the row, and casts once. No simulation step runs
 * between placing the shape and casting, so the query must see the pose as it was just set. A row
 * without a distance expects a miss; otherwise distance, point, normal and the object hit are all
 * checked.
 */
#include <gtest/gtest.h>

#include <optional>

#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

// Chooses the collider the test adds, and with it which components of Cast::size are read.
enum class Shape { Box, Sphere, Capsule };

// A shape placed in the world and a cast against it, with the hit worked out by hand.
struct Cast {
    const char* name;
    Shape shape;
    Vec3 centre;
    Vec3 size;  // box: size; sphere: (radius); capsule: (radius, height)
    // Turn about the vertical axis. In raySideFaceOfTurnedBox a 2 x 2 x 4 box at x = 10 is turned
    // by 90 degrees, so its 4 m length lies along x and the near face is at 10 - 2 = 8; unturned
    // it would be at 9.
    float yawDegrees;
    float radius;  // of the cast sphere; 0 for a ray
    Vec3 origin;
    // Unit length in each row, so that distances along it are in world units.
    Vec3 direction;
    float maxDistance;
    // For a swept sphere this is how far its centre travels. In sphereOntoBoxEdge the centre falls
    // 0.3 outside the edge, so a radius of 0.5 touches when the centre is 0.4 above it (0.3² +
    // 0.4² = 0.5²): 5 - 1 - 0.4 = 3.6.
    std::optional<float> distance;  // none: a miss
    // Lies on the surface of the shape that was hit, not at the sphere's centre: in
    // sphereOntoLongBoxFace the centre stops at y = 0.25 and the point is at y = 0. Rows that
    // expect a miss leave point and normal empty, because the test returns before reading them.
    Vec3 point;
    // Points from the shape towards the caster, with unit length. On an edge or corner it runs
    // from the contact point to the sphere's centre: for sphereOntoBoxCorner the offset (0.2,
    // sqrt(0.12), 0.3) divided by the radius 0.5 gives (0.4, 2 * sqrt(0.12), 0.6).
    Vec3 normal;
};

class ExactCast : public ::testing::TestWithParam<Cast> {};

TEST_P(ExactCast, HitsWhereTheShapeReallyIs) {
    const Cast& c = GetParam();
    PhysicsScene scene;
    SceneObject& o = scene.create("shape", c.centre);
    o.transform().setRotation(eulerDegrees(Vec3(0.0f, c.yawDegrees, 0.0f)));
    switch (c.shape) {
        case Shape::Box:
            o.add<BoxCollider>().setSize(c.size);
            break;
        case Shape::Sphere:
            o.add<SphereCollider>().setRadius(c.size.x);
            break;
        case Shape::Capsule: {
            auto& capsule = o.add<CapsuleCollider>();
            capsule.setRadius(c.size.x);
            // The height counts the round caps: in rayCapsuleCap a capsule of height 2 centred at
            // y = 1 is hit at y = 2, not at 2.5.
            capsule.setHeight(c.size.y);
            break;
        }
    }
    // A radius of exactly 0 selects the ray, so a row cannot ask for a sphere cast of zero radius.
    auto hit = c.radius > 0.0f
                   ? scene.physics().sphereCast(c.origin, c.radius, c.direction, c.maxDistance)
                   : scene.physics().raycast(c.origin, c.direction, c.maxDistance);
    // The message reads hit->distance, which is fine without a hit because the streamed part is
    // evaluated only when the expectation fails, and then there is one.
    if (!c.distance) {
        EXPECT_FALSE(hit) << "hit at " << hit->distance;
        return;
    }
    // Must be an ASSERT: the checks below dereference hit.
    ASSERT_TRUE(hit);
    // Single-precision inputs far from the origin keep about a tenth of a millimetre.
    EXPECT_NEAR(hit->distance, *c.distance, 2e-4f);
    // The length of the difference bounds the error on all three axes at once. Between 1024 and
    // 2048 neighbouring floats are about 0.00012 apart, so the tolerance leaves little more than
    // one such step for the hits far along z.
    EXPECT_NEAR(glm::length(hit->point - c.point), 0.0f, 2e-4f);
    // Normals do not grow with the distance from the origin, so they get a much tighter bound than
    // positions.
    EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-5f);
    // Compares addresses, so the hit must lead back to this very object and not to an equal copy.
    EXPECT_EQ(&hit->collider->object(), &o);
}

const Vec3 kDown(0.0f, -1.0f, 0.0f);
const Vec3 kUp(0.0f, 1.0f, 0.0f);

// Values follow the field order of Cast. Several rows sit just on one side of a limit: the ray at
// x = 0.49 hits a box whose side is at 0.5 and the one at 0.51 misses; a ray of 0.09 stops short
// of a face 0.1 away. In sphereMissesBoxCorner the centre passes 0.4 out on both axes, sqrt(0.32)
// = 0.566 from the corner and so beyond the radius 0.5. A ray that starts inside a box, and a
// sphere that starts touching one and moves away, both count as misses.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExactCast,
    ::testing::Values(
        // The runners' ground ray on boxes of any length, far along them and near their edges.
        Cast{"rayFarAlongLongBox",
             Shape::Box,
             {0, -0.5f, 1000},
             {4, 1, 2000},
             0,
             0,
             {0.3f, 0.1f, 1731.27f},
             kDown,
             0.3f,
             0.1f,
             {0.3f, 0, 1731.27f},
             kUp},
        Cast{"rayNearEndOfLongBox",
             Shape::Box,
             {0, -0.5f, 1000},
             {1, 1, 2000},
             0,
             0,
             {0.49f, 0.1f, 1999.99f},
             kDown,
             0.3f,
             0.1f,
             {0.49f, 0, 1999.99f},
             kUp},
        Cast{"rayJustBesideLongBox",
             Shape::Box,
             {0, -0.5f, 1000},
             {1, 1, 2000},
             0,
             0,
             {0.51f, 0.1f, 500},
             kDown,
             0.3f,
             std::nullopt,
             {},
             {}},
        Cast{"rayStartingInsideBox",
             Shape::Box,
             {0, -0.5f, 0},
             {4, 1, 4},
             0,
             0,
             {0, -0.05f, 0},
             kDown,
             0.3f,
             std::nullopt,
             {},
             {}},
        Cast{"rayShortOfBox",
             Shape::Box,
             {0, -0.5f, 0},
             {4, 1, 4},
             0,
             0,
             {0, 0.1f, 0},
             kDown,
             0.09f,
             std::nullopt,
             {},
             {}},
        Cast{"raySideFaceOfTurnedBox",
             Shape::Box,
             {10, 0, 0},
             {2, 2, 4},
             90,
             0,
             {0, 0, 0},
             {1, 0, 0},
             20,
             8.0f,
             {8, 0, 0},
             {-1, 0, 0}},
        Cast{"raySphere",
             Shape::Sphere,
             {0, 0, 500},
             {0.5f, 0, 0},
             0,
             0,
             {0, 3, 500},
             kDown,
             5,
             2.5f,
             {0, 0.5f, 500},
             kUp},
        Cast{"rayCapsuleSide",
             Shape::Capsule,
             {0, 1, 0},
             {0.5f, 2, 0},
             0,
             0,
             {-3, 1, 0},
             {1, 0, 0},
             5,
             2.5f,
             {-0.5f, 1, 0},
             {-1, 0, 0}},
        Cast{"rayCapsuleCap",
             Shape::Capsule,
             {0, 1, 0},
             {0.5f, 2, 0},
             0,
             0,
             {0, 5, 0},
             kDown,
             5,
             3.0f,
             {0, 2, 0},
             kUp},
        // Swept spheres: onto a face, an edge and a corner of a box; onto a sphere and a capsule.
        Cast{"sphereOntoLongBoxFace",
             Shape::Box,
             {0, -0.5f, 1000},
             {4, 1, 2000},
             0,
             0.25f,
             {1, 2, 1500},
             kDown,
             5,
             1.75f,
             {1, 0, 1500},
             kUp},
        Cast{"sphereOntoBoxEdge",
             Shape::Box,
             {0, 0, 0},
             {2, 2, 2},
             0,
             0.5f,
             {1.3f, 5, 0},
             kDown,
             10,
             5 - 1 - 0.4f,
             {1, 1, 0},
             {0.6f, 0.8f, 0}},
        Cast{"sphereOntoBoxCorner",
             Shape::Box,
             {0, 0, 0},
             {2, 2, 2},
             0,
             0.5f,
             {1.2f, 5, 1.3f},
             kDown,
             10,
             5 - 1 - std::sqrt(0.12f),
             {1, 1, 1},
             {0.4f, 2 * std::sqrt(0.12f), 0.6f}},
        Cast{"sphereMissesBoxCorner",
             Shape::Box,
             {0, 0, 0},
             {2, 2, 2},
             0,
             0.5f,
             {1.4f, 5, 1.4f},
             kDown,
             10,
             std::nullopt,
             {},
             {}},
        Cast{"sphereStartingOnBox",
             Shape::Box,
             {0, -0.5f, 0},
             {4, 1, 4},
             0,
             0.2f,
             {0, 0.2f, 0},
             kUp,
             2,
             std::nullopt,
             {},
             {}},
        Cast{"sphereOntoSphere",
             Shape::Sphere,
             {0, 0, 0},
             {1, 0, 0},
             0,
             0.5f,
             {0, 5, 0},
             kDown,
             10,
             3.5f,
             {0, 1, 0},
             kUp},
        Cast{"sphereOntoCapsuleSide",
             Shape::Capsule,
             {0, 0, 0},
             {0.5f, 3, 0},
             0,
             0.5f,
             {-4, 0.2f, 0},
             {1, 0, 0},
             10,
             3.0f,
             {-0.5f, 0.2f, 0},
             {-1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crown::test

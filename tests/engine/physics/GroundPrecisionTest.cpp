/*
 * Runs a capsule at 6 m/s along two kilometres of flat ground and checks that a short downward ray
 * finds the ground in each physics step. The ground is one triangle mesh or a row of boxes, as the
 * Course parameter says. GroundCheck sits on the runner, casts the ray and renews the speed in
 * fixedUpdate, and keeps the counters that the test reads once the run is over.
 */
#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

// A course's ground as one triangle mesh of 50 m quads, 20 m wide.
SceneObject& meshCourse(PhysicsScene& scene, float length) {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    // The bound is inclusive because the last quad needs a closing row: 2000 m gives 41 rows for
    // 40 quads. A length that is no multiple of 50 would end short.
    for (float z = 0.0f; z <= length; z += 50.0f) {
        vertices.push_back({-10.0f, 0.0f, z});
        vertices.push_back({10.0f, 0.0f, z});
    }
    // Each quad uses its own row (i, i + 1) and the next (i + 2, i + 3). This winding makes both
    // triangles face up by the right-hand rule.
    for (int i = 0; i + 3 < static_cast<int>(vertices.size()); i += 2)
        triangles.insert(triangles.end(), {i, i + 2, i + 1, i + 1, i + 2, i + 3});
    SceneObject& course = scene.create("course");
    // The layer that GroundCheck's ray is masked to; ground on another layer would count as a
    // miss.
    course.setLayer(8);
    course.add<MeshCollider>().setMesh(vertices, triangles);
    return course;
}

// Runs at 6 m/s and checks the ground with the runners' ray: 0.3 down from 0.1 above the feet.
class GroundCheck : public Component {
public:
    int steps = 0;
    int misses = 0;

protected:
    void fixedUpdate() override {
        auto& body = *get<RigidBody>();
        ++steps;
        if (!runtime().system<PhysicsWorld>()->raycast(body.position() + Vec3(0.0f, 0.1f, 0.0f),
                                                       Vec3(0, -1, 0), 0.3f, {LayerMask::of(8)}))
            ++misses;
        // Keeps the vertical speed, so gravity and contact still act on the runner.
        body.setVelocity(Vec3(0.0f, body.velocity().y, 6.0f));
    }
};

// A course's ground of boxes `width` wide and `segment` long, end to end.
void boxCourse(PhysicsScene& scene, float length, float width, float segment) {
    for (float z = 0.0f; z < length; z += segment) {
        // Centred half a segment ahead, so the first box starts at z = 0, and half a metre down,
        // so the top is at y = 0.
        SceneObject& box =
            scene.box("ground", Vec3(0.0f, -0.5f, z + segment / 2.0f), Vec3(width, 1.0f, segment));
        box.setLayer(8);
    }
}

struct Course {
    const char* name;
    float width;    // 0: the triangle mesh
    float segment;  // box length
};

class GroundPrecision : public ::testing::TestWithParam<Course> {};

TEST_P(GroundPrecision, RunnerRayHitsTheGroundOnEveryStepOverTwoKilometres) {
    const Course c = GetParam();
    PhysicsScene scene;
    if (c.width > 0.0f) {
        boxCourse(scene, 2000.0f, c.width, c.segment);
    } else {
        meshCourse(scene, 2000.0f);
    }
    RigidBody& runner = scene.capsule("runner", Vec3(0.0f, 0.0f, 1.0f));
    scene.steps(25);  // stand still first
    auto& check = runner.object().add<GroundCheck>();
    while (runner.position().z < 1999.0f && check.steps < 20000) scene.steps(1);
    EXPECT_GT(runner.position().z, 1999.0f);
    // 1998 m at 6 m/s take 333 s, about 16650 steps of 0.02 s. The cap of 20000 in the loop ends
    // the run if the runner gets stuck.
    EXPECT_GT(check.steps, 16000);
    EXPECT_EQ(check.misses, 0);
    EXPECT_NEAR(runner.position().y, 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Grounds, GroundPrecision,
                         ::testing::Values(Course{"mesh", 0.0f, 0.0f},
                                           Course{"oneBox4mWide", 4.0f, 2000.0f},
                                           Course{"oneBox1mWide", 1.0f, 2000.0f},
                                           Course{"boxes1mWideOf25m", 1.0f, 25.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crown::test

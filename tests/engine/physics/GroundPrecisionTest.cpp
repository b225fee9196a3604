#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

// A course's ground as one triangle mesh of 50 m quads, 20 m wide.
SceneObject& meshCourse(PhysicsScene& scene, float length) {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    for (float z = 0.0f; z <= length; z += 50.0f) {
        vertices.push_back({-10.0f, 0.0f, z});
        vertices.push_back({10.0f, 0.0f, z});
    }
    for (int i = 0; i + 3 < static_cast<int>(vertices.size()); i += 2)
        triangles.insert(triangles.end(), {i, i + 2, i + 1, i + 1, i + 2, i + 3});
    SceneObject& course = scene.create("course");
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
        body.setVelocity(Vec3(0.0f, body.velocity().y, 6.0f));
    }
};

TEST(GroundPrecisionTest, RunnerRayHitsTheMeshGroundOnEveryStepOverTwoKilometres) {
    PhysicsScene scene;
    meshCourse(scene, 2000.0f);
    RigidBody& runner = scene.capsule("runner", Vec3(0.0f, 0.0f, 1.0f));
    scene.steps(25);  // stand still first
    auto& check = runner.object().add<GroundCheck>();
    while (runner.position().z < 1999.0f && check.steps < 20000) scene.steps(1);
    EXPECT_GT(runner.position().z, 1999.0f);
    EXPECT_GT(check.steps, 16000);
    EXPECT_EQ(check.misses, 0);
    EXPECT_NEAR(runner.position().y, 0.0f, 0.01f);
}

}  // namespace
}  // namespace crown::test

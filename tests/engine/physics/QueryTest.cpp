#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

constexpr int kGround = 8;

TEST(RaycastTest, ReportsPointNormalDistanceAndColliderOnFlatAndSlopedGround) {
    struct Case {
        const char* name;
        float slopeDegrees;
    };
    for (Case c : {Case{"flat", 0.0f}, Case{"30 degrees", 30.0f}}) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        SceneObject& ground =
            scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
        // Turn about z around the top centre, so that the surface passes through the origin.
        ground.transform().setRotation(eulerDegrees(Vec3(0.0f, 0.0f, c.slopeDegrees)));
        ground.transform().setPosition(ground.transform().rotation() * Vec3(0.0f, -0.5f, 0.0f));
        scene.steps(1);  // moved colliders reach the physics at the next step

        auto hit = scene.physics().raycast(Vec3(0.0f, 2.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 5.0f);
        ASSERT_TRUE(hit);
        const float s = c.slopeDegrees * kDegToRad;
        EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
        EXPECT_NEAR(hit->distance, 2.0f, 1e-4f);
        EXPECT_NEAR(hit->normal.x, -std::sin(s), 1e-4f);
        EXPECT_NEAR(hit->normal.y, std::cos(s), 1e-4f);
        EXPECT_EQ(hit->collider, ground.get<BoxCollider>());

        EXPECT_FALSE(scene.physics().raycast(Vec3(0.0f, 2.0f, 0.0f), Vec3(0, -1, 0), 1.9f));
        EXPECT_FALSE(scene.physics().raycast(Vec3(0.0f, 2.0f, 0.0f), Vec3(0, 1, 0), 10.0f));
    }
}

TEST(RaycastTest, LayerMaskSeesThroughBoxesOnOtherLayers) {
    PhysicsScene scene;
    SceneObject& ground = scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
    ground.setLayer(kGround);
    scene.box("crate", Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f));  // layer 0

    const Vec3 from(0.0f, 5.0f, 0.0f), down(0.0f, -1.0f, 0.0f);
    auto groundOnly = scene.physics().raycast(from, down, 10.0f, {LayerMask::of(kGround)});
    ASSERT_TRUE(groundOnly);
    EXPECT_EQ(&groundOnly->collider->object(), &ground);
    EXPECT_NEAR(groundOnly->point.y, 0.0f, 1e-4f);

    auto any = scene.physics().raycast(from, down, 10.0f);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->collider->object().name(), "crate");
    EXPECT_FALSE(scene.physics().raycast(from, down, 10.0f, {LayerMask::none()}));

    // Bodies are filtered by their collider's layer too.
    SceneObject& crate = *scene.runtime.find("crate");
    crate.add<RigidBody>().setKinematic(true);
    auto stillGround = scene.physics().raycast(from, down, 10.0f, {LayerMask::of(kGround)});
    ASSERT_TRUE(stillGround);
    EXPECT_EQ(&stillGround->collider->object(), &ground);
}

TEST(QueryTest, TriggerChoiceDecidesWhetherRaysAndSphereCastsHitTriggers) {
    struct Case {
        TriggerInteraction choice;
        bool globalSetting;
        bool hitsTrigger;
    };
    const Case cases[] = {
        {TriggerInteraction::UseGlobal, true, true},
        {TriggerInteraction::UseGlobal, false, false},
        {TriggerInteraction::Ignore, true, false},
        {TriggerInteraction::Collide, false, true},
    };
    PhysicsScene scene;
    scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
    scene.box("zone", Vec3(0.0f, 1.0f, 0.0f), Vec3(2.0f), true);
    EXPECT_TRUE(scene.physics().queriesHitTriggers());  // the default
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "choice " << static_cast<int>(c.choice) << " global " << c.globalSetting);
        scene.physics().setQueriesHitTriggers(c.globalSetting);
        QueryFilter filter{LayerMask::everything(), c.choice};
        const char* expected = c.hitsTrigger ? "zone" : "ground";
        auto ray = scene.physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, filter);
        ASSERT_TRUE(ray);
        EXPECT_EQ(ray->collider->object().name(), expected);
        auto sphere =
            scene.physics().sphereCast(Vec3(0, 5, 0), 0.25f, Vec3(0, -1, 0), 10.0f, filter);
        ASSERT_TRUE(sphere);
        EXPECT_EQ(sphere->collider->object().name(), expected);
    }
}

// The motor's headroom test: a sphere of half the capsule radius, from that
// height above the feet, straight up over the standing height.
std::optional<RaycastHit> headroom(PhysicsScene& scene, RigidBody& runner, float radius = 0.3f,
                                   float height = 1.8f) {
    const float r = radius * 0.5f;
    return scene.physics().sphereCast(runner.position() + Vec3(0.0f, r, 0.0f), r, Vec3(0, 1, 0),
                                      height - r, {LayerMask::of(kGround)});
}

TEST(SphereCastTest, HeadroomFindsALowCeilingButNeverTheFloorItStartsOn) {
    for (bool mesh : {false, true}) {
        SCOPED_TRACE(mesh ? "mesh floor" : "box floor");
        PhysicsScene scene;
        SceneObject& floor = mesh ? scene.groundMesh("floor", 10.0f, -10.0f, 10.0f)
                                  : scene.box("floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        floor.setLayer(kGround);
        RigidBody& runner = scene.capsule("runner", Vec3(0.0f, 0.0f, 0.0f));
        RigidBody& crouched = scene.capsule("crouched", Vec3(4.0f, 0.0f, 0.0f), 0.3f, 0.9f);
        SceneObject& ceiling = scene.box("ceiling", Vec3(4.0f, 1.5f, 0.0f), Vec3(2.0f, 0.2f, 2.0f));
        ceiling.setLayer(kGround);

        for (int i = 0; i < 200; ++i) {
            scene.steps(1);
            ASSERT_FALSE(headroom(scene, runner)) << "step " << i;  // room to stand
            auto low = headroom(scene, crouched);
            ASSERT_TRUE(low) << "step " << i;
            ASSERT_EQ(&low->collider->object(), &ceiling);
            EXPECT_NEAR(low->distance, 1.4f - 0.3f, 0.02f);
        }
    }
}

TEST(QueryTest, BadQueriesAreRefusedWithAWarning) {
    PhysicsScene scene;
    scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
    const float nan = std::nanf("");
    const int before = scene.warnings();
    EXPECT_FALSE(scene.physics().raycast(Vec3(nan), Vec3(0, -1, 0), 5.0f));
    EXPECT_FALSE(scene.physics().raycast(Vec3(0, 1, 0), Vec3(0.0f), 5.0f));
    EXPECT_FALSE(scene.physics().sphereCast(Vec3(0, 1, 0), 0.0f, Vec3(0, -1, 0), 5.0f));
    EXPECT_FALSE(scene.physics().sphereCast(Vec3(0, 1, 0), 0.2f, Vec3(0, -1, 0), nan));
    // Two of the four say the same as the one before them: the log counts those.
    EXPECT_EQ(scene.warnings() - before, 2);
    scene.log.flushRepeats();
    EXPECT_EQ(scene.warnings() - before, 4);
    // An endless ray is fine.
    EXPECT_TRUE(scene.physics().raycast(Vec3(0, 1, 0), Vec3(0, -1, 0), INFINITY));
}

}  // namespace
}  // namespace crown::test

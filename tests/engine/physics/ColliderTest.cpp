/*
 * Checks colliders by their effect on the simulation: shapes are set up or changed, the scene is
 * stepped, and downward rays or resting bodies show where the surfaces are. The tests cover
 * resizing, child colliders joined to a body, refused sizes, the cost of many colliders, meshes as
 * ground, and settings written through the registry before the components wake. Warnings are
 * counted as differences from an earlier reading, so those from the setup do not matter.
 */
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cmath>
#include <cstdlib>

#include "engine/schema/FieldCodec.h"
#include "engine/schema/Registry.h"
#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

// Height of the first surface within 20 units below a point. A miss gives -1, which lies below all
// heights expected here, so it fails the comparison without a check of its own.
float topOf(PhysicsScene& scene, Vec3 above) {
    auto hit = scene.physics().raycast(above, Vec3(0, -1, 0), 20.0f);
    return hit ? hit->point.y : -1.0f;
}

TEST(ColliderTest, CapsuleResizeTakesEffectAndTheFeetStayPut) {
    PhysicsScene scene;
    scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
    RigidBody& runner = scene.capsule("runner", Vec3(0.0f));
    auto& capsule = *runner.object().get<CapsuleCollider>();
    scene.steps(25);
    EXPECT_NEAR(topOf(scene, Vec3(0, 5, 0)), 1.8f, 0.01f);

    capsule.setHeight(0.9f);
    // Height and center have to change together to keep the feet in place. With the center at 0.9
    // and a height of 1.8 the bottom is at 0; halving both gives 0.45 - 0.45 = 0, while halving
    // the height alone would lift it to 0.45.
    capsule.setCenter(capsule.center() / 2.0f);
    scene.steps(1);
    EXPECT_NEAR(topOf(scene, Vec3(0, 5, 0)), 0.9f, 0.01f);
    scene.steps(25);
    EXPECT_NEAR(runner.position().y, 0.0f, 0.01f);

    // Between these two calls the capsule reaches down to 0.45 - 0.9 = -0.45, into the ground. No
    // step runs in between, so the body is not pushed out.
    capsule.setHeight(1.8f);
    capsule.setCenter(Vec3(0.0f, 0.9f, 0.0f));
    scene.steps(25);
    EXPECT_NEAR(topOf(scene, Vec3(0, 5, 0)), 1.8f, 0.01f);
    EXPECT_NEAR(runner.position().y, 0.0f, 0.01f);
}

TEST(ColliderTest, ChildColliderIsPartOfTheBodyAndMovesWithIt) {
    PhysicsScene scene;
    SceneObject& cart = scene.create("cart", Vec3(0.0f, 5.0f, 0.0f));
    cart.add<BoxCollider>().setSize(Vec3(2.0f, 0.5f, 2.0f));
    SceneObject& mast = scene.create("mast", Vec3(0.0f, 6.0f, 0.0f), &cart.transform());
    mast.add<SphereCollider>().setRadius(0.25f);
    auto& body = cart.add<RigidBody>();  // added last: it adopts both colliders
    body.setUseGravity(false);
    body.setVelocity(Vec3(1.0f, 0.0f, 0.0f));
    scene.steps(50);
    // The steps are 0.02 s long, so 50 of them at 1 unit per second move the cart, and the mast
    // with it, by 1.
    EXPECT_NEAR(mast.transform().position().x, 1.0f, 1e-3f);
    auto hit = scene.physics().raycast(Vec3(1.0f, 10.0f, 0.0f), Vec3(0, -1, 0), 20.0f);
    ASSERT_TRUE(hit);
    // The hit names the child that holds the collider, not the object with the body. Its top is
    // the mast's height of 6 plus the radius of 0.25.
    EXPECT_EQ(&hit->collider->object(), &mast);
    EXPECT_NEAR(hit->point.y, 6.25f, 1e-3f);
}

TEST(ColliderTest, BadSizesAreRefusedWithAWarningAndTheLastGoodShapeStays) {
    PhysicsScene scene;
    SceneObject& o = scene.create("thing");
    auto& capsule = o.add<CapsuleCollider>();
    auto& box = scene.create("box", Vec3(5, 0, 0)).add<BoxCollider>();
    auto& sphere = scene.create("sphere", Vec3(-5, 0, 0)).add<SphereCollider>();
    auto& mesh = scene.create("mesh").add<MeshCollider>();
    const float nan = std::nanf("");
    // Read after the components are added, so that just the refusals below are counted.
    const int before = scene.warnings();
    capsule.setHeight(0.0f);
    capsule.setHeight(nan);
    capsule.setRadius(-1.0f);
    capsule.setCenter(Vec3(nan));
    box.setSize(Vec3(1.0f, 0.0f, 1.0f));
    sphere.setRadius(INFINITY);
    // The first mesh has an index 2 with only two vertices; the second has two indices, which make
    // no whole triangle.
    mesh.setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    mesh.setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});
    // Four refusals from the capsule, one each from the box and the sphere, and two from the mesh.
    EXPECT_EQ(scene.warnings() - before, 8);
    EXPECT_EQ(capsule.height(), 2.0f);
    EXPECT_EQ(capsule.radius(), 0.5f);
    EXPECT_EQ(capsule.center(), Vec3(0.0f));
    EXPECT_EQ(box.size(), Vec3(1.0f));
    EXPECT_EQ(sphere.radius(), 0.5f);
    EXPECT_TRUE(mesh.triangles().empty());
    EXPECT_NEAR(topOf(scene, Vec3(5, 5, 0)), 0.5f, 1e-4f);
}

// Counts what Bullet allocates while it is installed, as a measure of work
// that does not depend on the machine's speed.
struct BulletAllocations {
    // Static because Bullet takes plain functions, which cannot carry an instance. The constructor
    // sets it back to zero, so just one counter may be in use at a time.
    static inline long count = 0;
    // Blocks made while counting can outlive the counter and are then freed by Bullet's default
    // functions. Those use malloc and free as well, so the pairs still match.
    static void* allocate(size_t size) {
        ++count;
        return std::malloc(size);
    }
    static void release(void* memory) { std::free(memory); }
    BulletAllocations() {
        count = 0;
        btAlignedAllocSetCustom(allocate, release);
    }
    ~BulletAllocations() { btAlignedAllocSetCustom(nullptr, nullptr); }
};

// A scene may give one object thousands of colliders: each one joins the
// body's compound shape without the compound being built anew, so the
// five hundredth costs what the tenth did, and all of them are solid.
TEST(ColliderTest, ABodyTakesEachOfManyCollidersAtTheCostOfOne) {
    PhysicsScene scene;
    SceneObject& heap = scene.create("heap");
    // Kinematic, so gravity leaves the heap in place for the rays at the end.
    heap.add<RigidBody>().setKinematic(true);
    int made = 0;
    // Adds boxes one unit apart along x and returns how many allocations that took. The batch ends
    // with each pass of the loop, so every box wakes and joins the body by itself, within the
    // count.
    auto addColliders = [&](int count) {
        BulletAllocations counting;
        for (int i = 0; i < count; ++i, ++made) {
            Runtime::Batch settingsFirst(scene.runtime);  // as a scene sets them: before awake
            heap.add<BoxCollider>().setCenter(Vec3(static_cast<float>(made), 0.0f, 0.0f));
        }
        return BulletAllocations::count;
    };
    addColliders(10);
    const long early = addColliders(10);  // colliders 11 to 20
    addColliders(500);
    const long late = addColliders(10);  // colliders 521 to 530
    // If each box caused a rebuild, the late ones would go over more than 520 shapes and not just
    // 10 to 20. Twice the early count plus 50 leaves room for containers that happen to grow.
    EXPECT_LT(late, 2 * early + 50)
        << "10 colliders after 20 took " << early << " allocations; after 520, " << late;
    scene.steps(1);
    // One sample from each round of adding: 10 + 10 + 500 + 10 boxes have the indices 0 to 529.
    for (int at : {0, 15, 300, 529})
        EXPECT_NEAR(topOf(scene, Vec3(static_cast<float>(at), 5.0f, 0.0f)), 0.5f, 1e-4f) << at;
}

TEST(ColliderTest, MeshColliderIsStaticGroundForBodies) {
    PhysicsScene scene;
    scene.groundMesh("course", 5.0f, -5.0f, 5.0f, 1.0f);
    RigidBody& ball = scene.ball("ball", Vec3(0.0f, 4.0f, 0.0f));
    scene.steps(100);
    // The ball comes to rest with its center one radius of 0.5 above the mesh at height 1.
    EXPECT_NEAR(ball.position().y, 1.5f, 0.02f);
    auto hit = scene.physics().raycast(Vec3(2, 3, 2), Vec3(0, -1, 0), 5.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace crown::test

namespace crown::test {
namespace {

// Finds no objects or prefabs. That is enough here, as the settings written below are numbers,
// flags, lists and words, none of which refers to anything.
struct NoReferences : ResolveContext {
    SceneObject* object(std::string_view) override { return nullptr; }
    PrefabRef prefab(std::string_view) override { return nullptr; }
};

// Sets a registered setting the way a scene does, before the component wakes.
void setField(Component& c, const char* name, const Json& value) {
    // The component is looked up by its actual type, even though it is passed as a Component, and
    // that type has to be registered. A failed ASSERT leaves this function only; the calling test
    // carries on.
    NoReferences ctx;
    const FieldInfo* field = Registry::global().find(typeid(c))->field(name);
    ASSERT_NE(field, nullptr) << name;
    ASSERT_EQ(field->write(c, value, ctx), "") << name;
}

// A bad size or mass in a scene is refused where it is written (see
// SettingChecksTest); a scale can still flatten a shape, which warns on waking.
TEST(ColliderTest, SceneSettingsTakeEffectWhenTheComponentsWake) {
    PhysicsScene scene;
    const int before = scene.warnings();
    {
        // Holds back waking until the end of this block, so all settings are in place when the
        // components wake. The checks have to come after it.
        Runtime::Batch batch(scene.runtime);
        SceneObject& flat = scene.create("flat", Vec3(0.0f, 0.0f, 0.0f));
        // A y scale of 0 flattens the box although its size of 1 is valid, so it gets no shape and
        // the ray below finds nothing.
        flat.transform().setLocalScale(Vec3(1.0f, 0.0f, 1.0f));
        setField(flat.add<BoxCollider>(), "size", Json::array({2.0, 1.0, 2.0}));
        SceneObject& good = scene.create("good", Vec3(5.0f, 0.0f, 0.0f));
        auto& box = good.add<BoxCollider>();
        setField(box, "size", Json::array({2.0, 1.0, 2.0}));
        setField(box, "isTrigger", false);
        auto& body = good.add<RigidBody>();
        setField(body, "mass", 2.0);
        setField(body, "isKinematic", true);
        setField(body, "lockRotationY", true);
        setField(body, "sweep", "always");
    }
    EXPECT_EQ(scene.warnings() - before, 1);  // the flat box
    EXPECT_FALSE(scene.physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f));
    auto hit = scene.physics().raycast(Vec3(5, 5, 0), Vec3(0, -1, 0), 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f);
    RigidBody& body = *scene.runtime.find("good")->get<RigidBody>();
    EXPECT_EQ(body.mass(), 2.0f);
    EXPECT_TRUE(body.isKinematic());
    EXPECT_EQ(body.sweep(), Sweep::Always);
    // Index 1 is the y axis, set by "lockRotationY" above.
    EXPECT_TRUE(body.rotationLocked(1));
    scene.steps(10);
    EXPECT_EQ(body.position(), Vec3(5.0f, 0.0f, 0.0f));  // kinematic: gravity does not move it
    EXPECT_EQ(Registry::global().find(typeid(body))->field("velocity")->read(body),
              Json::array({0.0, 0.0, 0.0}));
}

}  // namespace
}  // namespace crown::test

/*
 * Checks the geometry of Transform: rotation about local axes, composition of position, rotation
 * and scale through parents, re-parenting, refusal of bad values, change stamps, and the pose of
 * instantiated prefabs. Expected vectors are worked out by hand from quarter turns and
 * whole-number offsets, then compared with a small tolerance. Each test builds its own world, so
 * no state passes between them.
 */
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

// Compares one component at a time within 1e-5, because quarter turns go through rounded sines and
// cosines and seldom give exact zeros and ones. The text in what tells apart the several calls of
// one test.
void expectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(Transform, TurningNinetyDegreesAboutUpPointsForwardAlongPlusX) {
    TestWorld world;
    Transform& t = world.create("t").transform();
    expectNear(t.forward(), Vec3(0, 0, 1), "forward at rest");
    t.rotate(Vec3(0, 1, 0), 90.0f);
    expectNear(t.forward(), Vec3(1, 0, 0), "forward");
    expectNear(t.right(), Vec3(0, 0, -1), "right");
    expectNear(t.up(), Vec3(0, 1, 0), "up");
    // Rotation about its own axis: after turning, pitching about local x tips
    // forward (now +x) down toward -y.
    t.rotate(Vec3(1, 0, 0), 90.0f);
    // This tells local from world axes: a turn about world x would leave a forward of +x where it
    // was, while the local x axis now points along -z and tips forward down.
    expectNear(t.forward(), Vec3(0, -1, 0), "forward after pitch");
    expectNear(t.rotation() * Vec3(0, 0, 1), t.forward(), "rotation and forward agree");
    expectNear(eulerDegrees(Vec3(0, 90, 0)) * Vec3(0, 0, 1), Vec3(1, 0, 0), "euler yaw");
}

TEST(Transform, WorldValuesComposeThroughParentsAndDirectionsIgnorePositionAndScale) {
    TestWorld world;
    SceneObject& parent = world.create("parent", Vec3(10, 0, 0));
    parent.transform().setLocalRotation(eulerDegrees(Vec3(0, 90, 0)));
    parent.transform().setLocalScale(Vec3(2.0f));
    SceneObject& child = world.create("child", Vec3(0.0f), &parent.transform());
    child.transform().setLocalPosition(Vec3(0, 0, 1));

    Transform& t = child.transform();
    // The local offset (0, 0, 1) is scaled by 2 to (0, 0, 2), turned by 90 degrees to (2, 0, 0),
    // then moved by the parent's (10, 0, 0), which gives (12, 0, 0).
    expectNear(t.position(), Vec3(12, 0, 0), "scaled, turned local offset");
    expectNear(t.forward(), Vec3(1, 0, 0), "inherits the parent's turn");
    expectNear(t.transformDirection(Vec3(0, 0, 1)), Vec3(1, 0, 0), "to world");
    expectNear(t.inverseTransformDirection(Vec3(1, 0, 0)), Vec3(0, 0, 1), "to local");
    expectNear(t.inverseTransformPoint(t.transformPoint(Vec3(1, 2, 3))), Vec3(1, 2, 3),
               "point round trip");

    // Re-parenting keeps the world pose unless asked otherwise.
    t.setParent(nullptr);
    expectNear(t.position(), Vec3(12, 0, 0), "kept world position");
    expectNear(t.forward(), Vec3(1, 0, 0), "kept world rotation");
    t.setParent(&parent.transform(), false);
    // Without a parent the local position had become (12, 0, 0). Passing false keeps those numbers
    // as they are, so the object now lies somewhere else in the world.
    expectNear(t.localPosition(), Vec3(12, 0, 0), "local kept instead");
}

TEST(Transform, RefusesNonFiniteValuesAndCyclesInTheHierarchy) {
    TestWorld world;
    SceneObject& a = world.create("a", Vec3(1, 2, 3));
    SceneObject& b = world.create("b", Vec3(0.0f), &a.transform());
    a.transform().setPosition(Vec3(NAN, 0, 0));
    a.transform().rotate(Vec3(0, 1, 0), INFINITY);
    // Had the NaN been stored, this would fail, since a NaN is not near any number.
    expectNear(a.transform().position(), Vec3(1, 2, 3), "position kept");
    a.transform().setParent(&b.transform());  // would make a cycle
    // The refused call must leave both links as they were: a still has no parent, and b still
    // hangs under a.
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST(Transform, TheChangeStampMovesWithEveryChangeOnTheChainOfParents) {
    TestWorld world;
    SceneObject& p1 = world.create("p1");
    SceneObject& p2 = world.create("p2");
    SceneObject& other = world.create("other");
    SceneObject& child = world.create("child", Vec3(0.0f), &p1.transform());
    auto last = child.transform().changeStamp();
    // Tells whether the stamp differs from the last look, and remembers the new one. Each call
    // therefore covers just the changes since the call before, so call it once after every step.
    // Stamps are compared for inequality alone; nothing here relies on their growing.
    auto moved = [&] {
        auto now = child.transform().changeStamp();
        bool changed = now != last;
        last = now;
        return changed;
    };
    p1.transform().setLocalPosition(Vec3(1, 0, 0));
    EXPECT_TRUE(moved()) << "parent moved";
    other.transform().setLocalPosition(Vec3(3, 0, 0));
    EXPECT_FALSE(moved()) << "an unrelated object moved";
    // p2 has seen one change fewer than p1: re-parenting (one change of the
    // child) must still show, not cancel out.
    child.transform().setParent(&p2.transform(), false);
    EXPECT_TRUE(moved()) << "re-parented";
    child.transform().rotate(Vec3(0, 1, 0), 10.0f);
    EXPECT_TRUE(moved()) << "own rotation";
}

// A two-object template: a root with a child one unit ahead of it.
class PairPrefab : public Prefab {
public:
    // The tip is placed in local space, so it follows whatever pose the root is given afterwards.
    // The object names form the path "pair/tip" that the test looks up.
    SceneObject* build(Runtime& runtime, Transform* parent) const override {
        SceneObject& root = runtime.createObject("pair", parent);
        SceneObject& tip = runtime.createObject("tip", &root.transform());
        tip.transform().setLocalPosition(Vec3(0, 0, 1));
        return &root;
    }
    std::string name() const override { return "pair"; }
};

TEST(Transform, ACopiedTemplateLandsAtTheWorldPoseGivenWithOrWithoutAParent) {
    TestWorld world;
    PairPrefab prefab;
    const Quat facingX = eulerDegrees(Vec3(0, 90, 0));
    SceneObject* top = world.runtime.instantiate(prefab, Vec3(1, 2, 3), facingX);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->parent(), nullptr);
    expectNear(top->transform().position(), Vec3(1, 2, 3), "top-level copy");
    // The tip's offset (0, 0, 1) turns with the root to (1, 0, 0); added to (1, 2, 3) that makes
    // (2, 2, 3).
    expectNear(world.runtime.find("pair/tip")->transform().position(), Vec3(2, 2, 3), "its child");

    SceneObject& holder = world.create("holder", Vec3(10, 0, 0));
    holder.transform().setLocalScale(Vec3(2.0f));
    SceneObject* under =
        world.runtime.instantiate(prefab, Vec3(1, 2, 3), facingX, &holder.transform());
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->parent(), &holder);
    // The holder has an offset and a scale so that a mix-up of spaces shows: taken as a local
    // position, (1, 2, 3) would land at (12, 4, 6).
    expectNear(under->transform().position(), Vec3(1, 2, 3), "world position under a parent");
    expectNear(under->transform().forward(), Vec3(1, 0, 0), "world rotation under a parent");
}

}  // namespace
}  // namespace crown::test

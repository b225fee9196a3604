#include <gtest/gtest.h>

#include "engine/physics/Joint.h"
#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

// A still anchor body with a 1 m rod joined to it by one end, lying along +x.
struct Pendulum : PhysicsScene {
    RigidBody& anchor = ball("anchor", Vec3(0, 5, 0), 0.1f);
    SceneObject& rod = box("rod", Vec3(0.5f, 5, 0), Vec3(1, 0.1f, 0.1f));
    RigidBody& bob = rod.add<RigidBody>();
    Joint& joint = rod.add<Joint>();

    Pendulum() { anchor.setKinematic(true); }
    // From the anchor to the rod's middle.
    float reach() const { return glm::distance(bob.position(), anchor.position()); }
    // Degrees the bob has dropped below the horizontal.
    float drop() const {
        const Vec3 d = glm::normalize(bob.position() - anchor.position());
        return std::asin(-d.y) * kRadToDeg;
    }
};

TEST(Joint, HoldsTheBodiesAtTheAnchorWithinItsSwingLimit) {
    struct Case {
        float swing;
        float lowest;  // the deepest the bob may drop, degrees
    };
    for (Case c : {Case{170.0f, 90.0f}, Case{30.0f, 33.0f}}) {
        Pendulum p;
        ASSERT_TRUE(p.joint.connect(p.anchor, p.anchor.position(), Vec3(1, 0, 0), c.swing, 10.0f));
        float deepest = 0.0f;
        for (int i = 0; i < 150; ++i) {
            p.steps(1);
            ASSERT_NEAR(p.reach(), 0.5f, 0.02f)
                << "swing " << c.swing << " step " << i << " drop " << p.drop();
            deepest = std::max(deepest, p.drop());
        }
        EXPECT_TRUE(p.joint.active());
        EXPECT_LE(deepest, c.lowest) << "swing " << c.swing;
        EXPECT_GT(deepest, c.swing >= 90.0f ? 80.0f : 25.0f) << "swing " << c.swing;
    }
}

TEST(Joint, LetsGoWhenEitherBodyGoesOrTheObjectIsBadlyAsked) {
    Pendulum p;
    EXPECT_FALSE(p.joint.connect(p.bob, Vec3(0), Vec3(1, 0, 0), 30, 10));
    EXPECT_FALSE(p.joint.connect(p.anchor, Vec3(std::nanf("")), Vec3(1, 0, 0), 30, 10));
    EXPECT_EQ(p.warnings(), 2);
    ASSERT_TRUE(p.joint.connect(p.anchor, p.anchor.position(), Vec3(1, 0, 0), 30, 10));
    p.steps(5);
    p.runtime.destroyImmediate(p.anchor.object());
    EXPECT_FALSE(p.joint.active());
    EXPECT_EQ(p.joint.connectedBody(), nullptr);
    const float y = p.bob.position().y;
    p.steps(25);
    EXPECT_LT(p.bob.position().y, y - 1.0f);  // falls free

    // A joint made before its bodies are in a world joins them once they are.
    PhysicsScene world;
    auto& a = world.create("a", Vec3(0, 5, 0));
    auto& b = world.create("b", Vec3(0, 4, 0));
    RigidBody* bodies[2];
    {
        Runtime::Batch batch(world.runtime);
        bodies[0] = &a.add<RigidBody>();
        bodies[1] = &b.add<RigidBody>();
        b.add<Joint>().connect(*bodies[0], Vec3(0, 5, 0), Vec3(0, -1, 0), 30, 10);
        bodies[0]->setKinematic(true);
        EXPECT_FALSE(b.get<Joint>()->active());
    }
    world.steps(30);
    EXPECT_TRUE(b.get<Joint>()->active());
    EXPECT_NEAR(bodies[1]->position().y, 4.0f, 0.05f);
}

TEST(RigidBody, IgnoredPairsPassThroughEachOther) {
    for (bool ignore : {false, true}) {
        PhysicsScene world;
        SceneObject& slab = world.box("floor", Vec3(0, 0, 0), Vec3(4, 1, 4));
        RigidBody& floor = slab.add<RigidBody>();
        floor.setKinematic(true);
        RigidBody& dropped = world.ball("dropped", Vec3(0, 3, 0), 0.5f);
        if (ignore) {
            EXPECT_TRUE(dropped.ignoreCollisions(floor));
        }
        world.steps(100);
        EXPECT_EQ(dropped.position().y < -3.0f, ignore);
        EXPECT_EQ(dropped.position().y > 0.9f, !ignore);
    }
}

}  // namespace
}  // namespace crown::test

#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

using Messages = std::vector<std::string>;

// A runner walking along +z at 5 m/s without gravity, through trigger boxes.
struct Walk : PhysicsScene {
    Walk() {
        runner = &capsule("runner", Vec3(0.0f, 0.0f, -3.0f));
        runner->setUseGravity(false);
        runner->setVelocity(Vec3(0.0f, 0.0f, 5.0f));
        runnerLog = &runner->object().add<TriggerRecorder>();
    }
    TriggerRecorder& zone(const std::string& name, float z, float depth = 1.0f) {
        return box(name, Vec3(0.0f, 1.0f, z), Vec3(4.0f, 2.0f, depth), true).add<TriggerRecorder>();
    }
    RigidBody* runner;
    TriggerRecorder* runnerLog;
};

TEST(TriggerTest, WalkingThroughAZoneEntersAndLeavesItOnceOnBothSides) {
    Walk walk;
    TriggerRecorder& zone = walk.zone("zone", 0.0f);
    walk.steps(30);  // z from -3 to 0: inside
    EXPECT_EQ(walk.runnerLog->messages, Messages{"enter zone"});
    EXPECT_EQ(zone.messages, Messages{"enter runner"});
    walk.steps(60);  // past it
    EXPECT_EQ(walk.runnerLog->messages, (Messages{"enter zone", "exit zone"}));
    EXPECT_EQ(zone.messages, (Messages{"enter runner", "exit runner"}));

    // Back through it: a second visit.
    walk.runner->setVelocity(Vec3(0.0f, 0.0f, -5.0f));
    walk.steps(90);
    EXPECT_EQ(zone.messages,
              (Messages{"enter runner", "exit runner", "enter runner", "exit runner"}));
}

TEST(TriggerTest, OverlappingZonesReportInCreationOrder) {
    Walk walk;
    walk.zone("zebra", 0.0f);
    walk.zone("apple", 0.0f);  // the same place, created later
    walk.zone("later", 3.0f);
    walk.steps(140);
    EXPECT_EQ(walk.runnerLog->messages, (Messages{"enter zebra", "enter apple", "exit zebra",
                                                  "exit apple", "enter later", "exit later"}));
}

TEST(TriggerTest, DeactivatedZoneSendsNothingAndIsFreshWhenBackOn) {
    Walk walk;
    walk.runner->setVelocity(Vec3(0.0f, 0.0f, 3.0f));
    TriggerRecorder& zone = walk.zone("zone", 0.0f, 4.0f);
    walk.steps(40);  // inside
    ASSERT_EQ(zone.messages, Messages{"enter runner"});

    zone.object().setActive(false);
    walk.steps(5);
    const Vec3 above(1.5f, 5.0f, 0.0f);                                  // beside the runner
    EXPECT_FALSE(walk.physics().raycast(above, Vec3(0, -1, 0), 10.0f));  // gone for queries
    zone.object().setActive(true);
    walk.steps(1);  // still inside: a fresh overlap
    EXPECT_EQ(walk.runnerLog->messages, (Messages{"enter zone", "enter zone"}));
    EXPECT_TRUE(walk.physics().raycast(above, Vec3(0, -1, 0), 10.0f));

    walk.runtime.destroyImmediate(zone.object());
    walk.steps(60);
    EXPECT_EQ(walk.runnerLog->messages, (Messages{"enter zone", "enter zone"}));
}

// Deactivates the zone it enters, as a finish line does.
class CloseOnEnter : public Component {
protected:
    void onTriggerEnter(Collider& other) override { other.object().setActive(false); }
};

TEST(TriggerTest, AZoneDeactivatedByAnEarlierMessageGetsNoMore) {
    Walk walk;
    walk.runner->object().add<CloseOnEnter>();
    TriggerRecorder& zone = walk.zone("finish", 0.0f);
    walk.steps(40);
    EXPECT_TRUE(zone.messages.empty());  // the runner's handler ran first and closed it
    EXPECT_EQ(walk.runnerLog->messages, Messages{"enter finish"});
}

TEST(TriggerTest, TriggersNeedABodyAndColliderUnderABodyTellTheBodyToo) {
    PhysicsScene scene;
    // Two static colliders never report: a zone on the ground.
    TriggerRecorder& zone = scene.box("zone", Vec3(0.0f), Vec3(2.0f), true).add<TriggerRecorder>();
    scene.box("rock", Vec3(0.0f), Vec3(1.0f));

    // A kinematic body whose collider sits on a child object.
    SceneObject& cart = scene.create("cart", Vec3(0.0f, 0.0f, -5.0f));
    cart.add<RigidBody>().setKinematic(true);
    auto& cartLog = cart.add<TriggerRecorder>();
    SceneObject& bumper = scene.create("bumper", Vec3(0.0f, 0.0f, -5.0f), &cart.transform());
    bumper.add<SphereCollider>().setRadius(0.5f);
    auto& bumperLog = bumper.add<TriggerRecorder>();
    EXPECT_EQ(bumper.get<SphereCollider>()->attachedRigidBody(), cart.get<RigidBody>());

    scene.steps(1);
    EXPECT_TRUE(zone.messages.empty());
    cart.transform().setPosition(Vec3(0.0f));
    scene.steps(1);
    EXPECT_EQ(zone.messages, Messages{"enter bumper"});
    EXPECT_EQ(bumperLog.messages, Messages{"enter zone"});
    EXPECT_EQ(cartLog.messages, Messages{"enter zone"});
}

TEST(TriggerTest, TriggerOnAMovingBodyFollowsIt) {
    PhysicsScene scene;
    scene.box("wall", Vec3(0.0f, 1.0f, 0.0f), Vec3(4.0f, 2.0f, 1.0f));
    RigidBody& body = scene.ball("sensor", Vec3(0.0f, 1.0f, -4.0f));
    body.setUseGravity(false);
    body.object().get<SphereCollider>()->setTrigger(true);
    auto& log = body.object().add<TriggerRecorder>();
    body.setVelocity(Vec3(0.0f, 0.0f, 5.0f));
    scene.steps(100);
    EXPECT_EQ(log.messages, (Messages{"enter wall", "exit wall"}));
    EXPECT_GT(body.position().z, 5.0f);  // a trigger passes through
}

}  // namespace
}  // namespace crown::test

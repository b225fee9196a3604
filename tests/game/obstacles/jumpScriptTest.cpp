/*
 * Checks how a body part reacts to entering a collider tagged jumpObstacle: the puppet's pin
 * weight drops to 0, one line is logged, a force acts for a single physics step, and a second
 * later the weight becomes 1. PadScene sends the entry by hand, so the timing starts at a known
 * moment, while the last test lets the physics find the overlap with a full ragdoll. Other tags
 * and a part with no puppet above it are covered in between.
 */
#include "game/obstacles/jumpScript.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/puppet/PuppetController.h"
#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

using game::jumpScript;

constexpr float kDt = 0.02f;

// A body part under its puppet's controller, and a pad to send it into.
struct PadScene {
    PadScene() {
        auto& puppetObject = world.create("puppet");
        puppet = &puppetObject.add<PuppetController>();
        // Being a child of the puppet's object is the one link the part has to the controller;
        // nothing else connects the two.
        part = &world.create("part", Vec3(0, 1, 0), &puppetObject.transform());
        part->add<SphereCollider>().setRadius(0.2f);
        body = &part->add<RigidBody>();
        body->setUseGravity(false);
        body->setMass(10.0f);
        jump = &part->add<jumpScript>();
        // The pad sits 6 below the part and the push goes up, so the physics raises no entry of
        // its own and enter() decides when one happens.
        pad = &world.create("pad", Vec3(0, -5, 0));
        pad->setTag("jumpObstacle");
        padCollider = &pad->add<BoxCollider>();
        padCollider->setTrigger(true);
        // Start-up work, such as the controller lookup whose failure is warned about after one
        // frame, is done before an entry is sent.
        world.frames(1, kDt);
    }
    // Retags the pad before sending the event, so one pad can stand for different kinds of
    // obstacle.
    void enter(const char* tag = "jumpObstacle") {
        pad->setTag(tag);
        world.runtime.sendTriggerEnter(*part, *padCollider);
    }

    TestWorld world;
    PuppetController* puppet = nullptr;
    SceneObject* part = nullptr;
    RigidBody* body = nullptr;
    jumpScript* jump = nullptr;
    SceneObject* pad = nullptr;
    BoxCollider* padCollider = nullptr;
};

TEST(PushPad, EntryGoesLimpLogsPushesAsAForceAndPinsAgainAfterASecond) {
    PadScene s;
    s.puppet->setPinWeight(0.4f);  // a lower weight from the scene is still reset to exactly 1
    s.enter();
    // The drop happens inside the event call itself, before another frame runs.
    EXPECT_EQ(s.puppet->pinWeight(), 0.0f);
    EXPECT_EQ(s.world.count(" jump obstacle entered"), 1);

    // A force through one step: momentum pushForce x step, so dv = 50000 * 0.02 / 10.
    s.world.frames(1, kDt);
    EXPECT_NEAR(s.body->velocity().y, 100.0f, 1e-2f);
    EXPECT_NEAR(s.body->velocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(s.body->velocity().z, 0.0f, 1e-4f);
    s.world.frames(5, kDt);
    EXPECT_NEAR(s.body->velocity().y, 100.0f, 1e-2f);  // added once, not every step

    s.world.seconds(0.84f, kDt);  // 0.98 s after the entry
    EXPECT_EQ(s.puppet->pinWeight(), 0.0f);
    s.world.seconds(0.06f, kDt);
    EXPECT_EQ(s.puppet->pinWeight(), 1.0f);
}

TEST(PushPad, TwoPadsSetTheWeightBackOneSecondAfterEachEntry) {
    PadScene s;
    s.enter();
    s.world.seconds(0.4f, kDt);
    s.enter();
    EXPECT_EQ(s.puppet->pinWeight(), 0.0f);
    EXPECT_EQ(s.world.count(" jump obstacle entered"), 2);
    // 0.4 + 0.62 s makes the first entry 1.02 s old and the second 0.62 s, so just the first reset
    // is due.
    s.world.seconds(0.62f, kDt);  // 1.0 s after the first entry
    EXPECT_EQ(s.puppet->pinWeight(), 1.0f);

    s.puppet->setPinWeight(0.3f);  // to see the second routine's own reset
    // The second entry is now 0.92 s old, so the 0.3 must hold; the next 0.1 s takes it to 1.02 s
    // and brings the reset.
    s.world.seconds(0.3f, kDt);
    EXPECT_EQ(s.puppet->pinWeight(), 0.3f);
    s.world.seconds(0.1f, kDt);  // 1.4 s after the first entry
    EXPECT_EQ(s.puppet->pinWeight(), 1.0f);
}

TEST(PushPad, OtherTagsChangeNothing) {
    PadScene s;
    s.puppet->setPinWeight(0.7f);
    // The last tag differs from the real one by its capital J alone, so the match has to be
    // case-sensitive.
    for (const char* tag : {"checkPoint", "speedObstacle", "Untagged", "JumpObstacle"})
        s.enter(tag);
    s.world.seconds(1.5f, kDt);
    EXPECT_EQ(s.puppet->pinWeight(), 0.7f);
    EXPECT_EQ(s.body->velocity(), Vec3(0.0f));
    EXPECT_EQ(s.world.count(" jump obstacle entered"), 0);
}

TEST(PushPad, ABodyPartMissingItsPuppetWarnsAndStillTakesThePush) {
    TestWorld world;
    auto& part = world.create("loose part");
    part.add<SphereCollider>();
    auto& body = part.add<RigidBody>();
    body.setUseGravity(false);
    part.add<jumpScript>().pushForce = Vec3(0, 0, 500);
    auto& pad = world.create("pad");
    pad.setTag("jumpObstacle");
    auto& padCollider = pad.add<BoxCollider>();
    world.frames(1, kDt);
    ASSERT_EQ(world.warnings(), 1);
    EXPECT_NE(world.lines.back().text.find("\"loose part\" has no PuppetController"),
              std::string::npos)
        << world.lines.back().text;

    world.runtime.sendTriggerEnter(part, padCollider);
    world.seconds(1.5f, kDt);
    // The mass was left at its default, so the expected speed is 500 * 0.02 / 1 = 10.
    EXPECT_NEAR(body.velocity().z, 10.0f, 1e-3f);
    EXPECT_EQ(world.count(" jump obstacle entered"), 1);
    EXPECT_EQ(world.warnings(), 1);
}

TEST(PushPad, ARagdollOnAPadIsThrownUpAndPinnedAgainASecondLater) {
    PhysicsScene world;
    world.box("floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    auto& character = world.create("character");
    character.add<Animator>();
    auto& puppetObject = world.create("puppet");
    // The scene's hips, declared ahead so that they carry the pad reaction.
    auto& hips = world.create("hips", Vec3(0), &puppetObject.transform());
    // The script is added before the controller exists, so this setup works only if the controller
    // is looked up later than the moment of adding.
    hips.add<jumpScript>();
    auto& puppet = puppetObject.add<PuppetController>();
    puppet.setTarget(&character);
    // The trigger spans heights 0.8 to 1.2 and overlaps the hips from the start, so a single step
    // is enough to raise the entry.
    world.box("pad", Vec3(0, 1, 0), Vec3(2, 0.4f, 2), true).setTag("jumpObstacle");

    world.steps(1);
    EXPECT_EQ(world.count(" jump obstacle entered"), 1);
    EXPECT_EQ(puppet.pinWeight(), 0.0f);
    const float startY = puppet.muscleBody(Bone::Hips)->position().y;
    world.seconds(0.3f, kDt);
    EXPECT_GT(puppet.muscleBody(Bone::Hips)->position().y, startY + 1.0f);
    EXPECT_EQ(puppet.pinWeight(), 0.0f);
    world.seconds(0.72f, kDt);
    EXPECT_EQ(puppet.pinWeight(), 1.0f);
    EXPECT_EQ(world.count(" jump obstacle entered"), 1);
}

}  // namespace
}  // namespace crown::test

// What the renderer makes of the scene, before any GL: each role drawn its
// way, hidden triggers left out, nothing outside the view.
#include <gtest/gtest.h>

#include "engine/puppet/PuppetController.h"
#include "render/DemoCourse.h"
#include "render/SceneCollector.h"
#include "render/looks/Palette.h"

namespace crown::render {
namespace {

using engine::Vec3;
using engine::Vec4;

int countColour(const DrawList& list, Vec4 colour) {
    int n = 0;
    for (const auto* group : {&list.opaque, &list.translucent})
        for (const auto& instances : *group)
            for (const Instance& i : instances) n += i.colour == colour;
    return n;
}

TEST(SceneCollector, DrawsEachRoleItsWayAndHidesCheckpoints) {
    test::TestWorld world;
    test::buildDemoCourse(world);
    world.frames(3);
    SceneCollector collector;
    DrawList list;
    collector.collect(world.runtime, 16.0f / 9.0f, list);

    EXPECT_EQ(countColour(list, test::demo::kSpeedStrip), 1);
    EXPECT_EQ(countColour(list, test::demo::kPushPad), 1);
    EXPECT_EQ(countColour(list, palette::kObstacle), 1);  // the kinematic sweeper
    EXPECT_EQ(countColour(list, palette::kBall), 3);
    EXPECT_GE(countColour(list, palette::kCourse), 6);  // platforms in view
    EXPECT_EQ(countColour(list, test::demo::kWater), 1);
    EXPECT_EQ(countColour(list, test::demo::kFinish), 1);
    // Each runner in its body's colour, drawn from the pose.
    EXPECT_GT(countColour(list, test::demo::kPlayer), 10);
    for (Vec4 colour : test::demo::kRunners) EXPECT_GT(countColour(list, colour), 10);
    // Only the active crown: a band and five points.
    EXPECT_EQ(countColour(list, test::demo::kCrown), 6);
    // The checkpoint is not drawn; with a floor strip's Visual the same trigger
    // is, whatever its tag; a retagged strip stays one.
    engine::SceneObject* checkpoint = world.runtime.find("checkpoint");
    test::addVisual(*checkpoint, "floorStrip", test::demo::kSpeedStrip);
    world.runtime.find("speed")->setTag("Untagged");
    collector.collect(world.runtime, 16.0f / 9.0f, list);
    EXPECT_EQ(countColour(list, test::demo::kSpeedStrip), 2);
    // A look no file draws (only a scene built in code can name one) is drawn
    // solid: the finish without its posts and banner.
    ASSERT_EQ(countColour(list, palette::kBanner), 3);
    world.runtime.find("finish")->get<engine::Visual>()->look = "sparkle";
    collector.collect(world.runtime, 16.0f / 9.0f, list);
    EXPECT_EQ(countColour(list, test::demo::kFinish), 1);
    EXPECT_EQ(countColour(list, palette::kBanner), 0);
}

TEST(SceneCollector, LeavesOutWhatTheCameraCannotSee) {
    test::TestWorld world;
    test::buildDemoCourse(world);
    world.frames(1);
    SceneCollector collector;
    DrawList list;
    collector.collect(world.runtime, 16.0f / 9.0f, list);
    const int ahead = countColour(list, palette::kBall);
    ASSERT_EQ(ahead, 3);
    // Turn the camera round: the balls ahead of the runners are now behind it.
    world.runtime.find("Main Camera")->transform().setRotation(engine::eulerDegrees({20, 180, 0}));
    collector.collect(world.runtime, 16.0f / 9.0f, list);
    EXPECT_EQ(countColour(list, palette::kBall), 0);
}

// A runner with a puppet is drawn from the puppet's body parts alone, in the
// runner's colour, so that a thrown ragdoll shows as it tumbles.
TEST(SceneCollector, DrawsAPuppetedRunnerFromItsBodyParts) {
    test::TestWorld world;
    test::buildDemoCourse(world);
    engine::SceneObject* player = world.runtime.find("Runner0");
    ASSERT_NE(player, nullptr);
    engine::SceneObject& puppet = world.create("PlayerPuppet", player->transform().position());
    auto& controller = puppet.add<engine::PuppetController>();
    controller.setTarget(player);
    ASSERT_FALSE(controller.muscles().empty());
    world.frames(2);
    SceneCollector collector;
    DrawList list;
    collector.collect(world.runtime, 16.0f / 9.0f, list);
    // A capsule is three primitives, a box or a sphere one; nothing else is the
    // player's colour: not the animated pose, not the runner's own capsule.
    int expected = 0;
    for (const auto& muscle : controller.muscles()) {
        if (!muscle.object) continue;
        for (const auto& c : muscle.object->components()) {
            if (dynamic_cast<const engine::CapsuleCollider*>(c.get()))
                expected += 3;
            else if (dynamic_cast<const engine::Collider*>(c.get()))
                expected += 1;
        }
    }
    ASSERT_GT(expected, 0);
    EXPECT_EQ(countColour(list, test::demo::kPlayer), expected);
}

// The leader's crown is worn: its band rests on the head of the runner's
// puppet, standing or thrown down limp, not at a fixed height over the runner.
TEST(SceneCollector, TheCrownSitsOnTheHeadWhereverTheHeadGoes) {
    test::TestWorld world;
    test::buildDemoCourse(world);
    engine::SceneObject* player = world.runtime.find("Runner0");
    engine::SceneObject& puppet = world.create("PlayerPuppet", player->transform().position());
    auto& controller = puppet.add<engine::PuppetController>();
    controller.setTarget(player);
    SceneCollector collector;
    DrawList list;
    // The band: the widest gold cylinder.
    auto band = [&] {
        collector.collect(world.runtime, 16.0f / 9.0f, list);
        const Instance* widest = nullptr;
        for (const Instance& i : list.opaque[int(Primitive::Cylinder)])
            if (i.colour == test::demo::kCrown &&
                (!widest || glm::length(Vec3(i.model[0])) > glm::length(Vec3(widest->model[0]))))
                widest = &i;
        return widest ? Vec3(widest->model[3]) : Vec3(1e9f);
    };
    auto aboveHead = [&](Vec3 at) {
        const engine::Transform& head = controller.muscleObject(engine::Bone::Head)->transform();
        const Vec3 up = head.rotation() * Vec3(0, 1, 0);
        const Vec3 d = at - head.position();
        return std::pair{glm::dot(d, up), glm::length(d - up * glm::dot(d, up))};
    };
    world.frames(10);
    auto [standingHeight, standingAside] = aboveHead(band());
    // Touching: the band's middle a head radius (0.11 m) above the head's centre.
    EXPECT_NEAR(standingHeight, 0.105f, 0.01f);
    EXPECT_LT(standingAside, 0.005f);
    EXPECT_GT(band().y, 1.7f);

    controller.setPinWeight(0.0f);
    world.seconds(2.0f);
    auto [downHeight, downAside] = aboveHead(band());
    EXPECT_NEAR(downHeight, 0.105f, 0.01f);
    EXPECT_LT(downAside, 0.005f);
    EXPECT_LT(band().y, 0.8f) << "down on the floor with its runner";
    // A gold glow round it, drawn over the rest.
    EXPECT_EQ(countColour(list, palette::kCrownGlow), 1);
}

// The longest cylinder in the colour, as its two ends (the unit cylinder runs
// along its y axis, from -0.5 to 0.5).
std::pair<Vec3, Vec3> longestRod(const DrawList& list, Vec4 colour) {
    const Instance* longest = nullptr;
    for (const Instance& i : list.opaque[int(Primitive::Cylinder)])
        if (i.colour == colour &&
            (!longest || glm::length(Vec3(i.model[1])) > glm::length(Vec3(longest->model[1]))))
            longest = &i;
    if (!longest) return {Vec3(1e9f), Vec3(1e9f)};
    const Vec3 mid(longest->model[3]), half = 0.5f * Vec3(longest->model[1]);
    return {mid - half, mid + half};
}

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_LT(glm::distance(a, b), 1e-3f) << a.x << " " << a.y << " " << a.z;
}

// A pendulum's arm runs from its pivot to its weight wherever the swing has
// taken the weight; a thrower's barrel ends at its mouth, pointing the way the
// object faces.
TEST(SceneCollector, APendulumsArmFollowsItsWeightAndABarrelPointsAhead) {
    test::TestWorld world;
    test::buildDemoCourse(world);
    const Vec4 arm{0.3f, 0.32f, 0.38f, 1.0f}, barrel{0.22f, 0.24f, 0.3f, 1.0f};
    engine::SceneObject& pendulum = world.create("pendulum", {0.0f, 5.5f, 30.0f});
    test::addVisual(pendulum, "pendulum", arm);
    engine::SceneObject& weight = world.create("bob", {}, &pendulum.transform());
    weight.transform().setLocalPosition({0.0f, -4.5f, 0.0f});
    weight.add<engine::BoxCollider>().setSize(Vec3(1.2f));
    engine::SceneObject& thrower = world.create("thrower", {3.0f, 1.0f, 20.0f});
    thrower.transform().setRotation(engine::eulerDegrees({0.0f, -90.0f, 0.0f}));
    engine::SceneObject& mouth = world.create("barrel", {}, &thrower.transform());
    mouth.transform().setLocalPosition({0.0f, 0.5f, 1.0f});
    test::addVisual(mouth, "thrower", barrel);
    world.frames(1);
    SceneCollector collector;
    DrawList list;
    for (float swing : {-50.0f, 20.0f}) {
        pendulum.transform().setRotation(engine::eulerDegrees({0.0f, 0.0f, swing}));
        collector.collect(world.runtime, 16.0f / 9.0f, list);
        auto [top, bottom] = longestRod(list, arm);
        if (top.y < bottom.y) std::swap(top, bottom);
        expectNear(top, {0.0f, 5.5f, 30.0f});
        expectNear(bottom, weight.transform().position());
        EXPECT_GT(std::abs(bottom.x), 1.0f) << "swung aside at " << swing;
    }
    auto [back, front] = longestRod(list, barrel);
    if (front.x > back.x) std::swap(front, back);
    expectNear(front, {2.0f, 1.5f, 20.0f});
    EXPECT_GT(back.x - front.x, 1.0f);
    EXPECT_NEAR(back.y, front.y, 1e-3f);
    EXPECT_NEAR(back.z, front.z, 1e-3f);
}

}  // namespace
}  // namespace crown::render

// Pictures of the runner's poses and of the leader's crown, drawn by the real
// renderer into a GL ES 3 window (a private Xvfb where no display exists) and
// checked by what the pixels show. They are written to CROWN_SHOTS_DIR when
// that is set (docs/images keeps them; README.md says how), else to a
// temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/puppet/PuppetController.h"
#include "engine/view/Camera.h"
#include "engine/view/FollowCamera.h"
#include "game/race/CrownMover.h"
#include "render/DemoCourse.h"
#include "render/RenderWindowTest.h"
#include "support/TestWorld.h"

namespace crown::render {
namespace {

using engine::Animator;
using engine::SceneObject;
using engine::Vec3;
using test::PngImage;
using test::Rgba;

class LookShots : public RenderWindowTest {
protected:
    PngImage shoot(test::TestWorld& world, const std::string& name) {
        renderer_->render(world.runtime, Overlays{});
        const char* dir = std::getenv("CROWN_SHOTS_DIR");
        const std::filesystem::path folder =
            dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(::testing::TempDir());
        return saveShot(folder / (name + ".png"));
    }
};

// A floor, and a runner drawn as the game draws one: a puppet pinned to an
// animated character.
struct Runner {
    SceneObject& character;
    Animator& animator;
    engine::PuppetController& puppet;
};

void addFloor(test::TestWorld& w) {
    for (int i = 0; i < 4; ++i) {
        SceneObject& floor =
            w.create("floor" + std::to_string(i), {0.0f, -0.5f, -20.0f + 40.0f * i});
        floor.add<engine::BoxCollider>().setSize({16.0f, 1.0f, 39.9f});
    }
}

Runner addRunner(test::TestWorld& w, const std::string& name, engine::Vec4 colour, Vec3 at) {
    SceneObject& character = w.create(name, at);
    auto& animator = character.add<Animator>();
    animator.setApplyRootMotion(false);  // posed on the spot
    test::addVisual(character, "body", colour);
    SceneObject& crown = w.create("Crown", {0.0f, 1.8f, 0.0f}, &character.transform());
    crown.add<game::CrownMover>().rotationRate = 90.0f;
    test::addVisual(crown, "crown", test::demo::kCrown);
    crown.setActive(false);
    SceneObject& puppet = w.create(name + "Puppet", at + Vec3(3.0f, 0.0f, 0.0f));
    auto& controller = puppet.add<engine::PuppetController>();
    controller.setTarget(&character);
    return {character, animator, controller};
}

void lookAt(SceneObject& camera, Vec3 from, Vec3 to) {
    camera.transform().setPosition(from);
    const Vec3 d = to - from;
    const float yaw = std::atan2(d.x, d.z) * engine::kRadToDeg;
    const float pitch = std::atan2(-d.y, std::hypot(d.x, d.z)) * engine::kRadToDeg;
    camera.transform().setRotation(engine::eulerDegrees({pitch, yaw, 0.0f}));
}

bool playerBlue(Rgba p) {
    return p.b > 150 && p.r < 90 && p.b > p.g + 40;
}

// The bounding box of the player's pixels, as fractions of the image.
struct Box {
    double width = 0, height = 0;
};
Box blueBox(const PngImage& shot) {
    int x0 = shot.width, x1 = -1, y0 = shot.height, y1 = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (playerBlue(shot.at(x, y))) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {double(x1 - x0) / shot.width, double(y1 - y0) / shot.height};
}

TEST_F(LookShots, EveryPoseOfTheRunner) {
    struct Pose {
        const char* name;
        float forward, turn, jump, jumpLeg;
        bool onGround, crouch;
        float seconds;  // how long it plays before the picture
    };
    const Pose poses[] = {
        {"pose-idle", 0, 0, 0, 0, true, false, 1.5f},
        {"pose-run", 1, 0, 0, 0, true, false, 1.5f + 0.7f / 4.0f},
        {"pose-turn", 1, 1, 0, 0, true, false, 1.5f},
        {"pose-jump", 1, 0, 6, 0.8f, false, false, 1.0f},
        {"pose-fall", 0.5f, 0, -6, -0.8f, false, false, 1.0f},
        {"pose-crouch", 0, 0, 0, 0, true, true, 1.5f},
        {"pose-crouch-walk", 1, 0, 0, 0, true, true, 1.5f},
    };
    Box idle;
    for (const Pose& p : poses) {
        test::TestWorld world;
        addFloor(world);
        Runner r = addRunner(world, "Runner", test::demo::kPlayer, Vec3(0.0f));
        SceneObject& camera = world.create("Main Camera");
        camera.setTag("MainCamera");
        camera.add<engine::Camera>();
        lookAt(camera, {1.7f, 1.25f, 2.1f}, {0.0f, 0.8f, 0.0f});
        r.animator.setFloat("Forward", p.forward);
        r.animator.setFloat("Turn", p.turn);
        r.animator.setFloat("Jump", p.jump);
        r.animator.setFloat("JumpLeg", p.jumpLeg);
        r.animator.setBool("OnGround", p.onGround);
        r.animator.setBool("Crouch", p.crouch);
        world.seconds(p.seconds, 0.02f);

        PngImage shot = shoot(world, p.name);
        ASSERT_FALSE(shot.empty()) << p.name;
        const Box box = blueBox(shot);
        EXPECT_GT(box.height, 0.3f) << p.name << ": the runner fills the picture";
        if (std::string(p.name) == "pose-idle") {
            idle = box;
            // Arms down: a standing runner is far taller than wide (arms out
            // sideways made it nearly as wide as tall).
            EXPECT_LT(box.width, 0.45 * box.height * shot.height / shot.width) << p.name;
        }
        if (std::string(p.name).rfind("pose-crouch", 0) == 0) {
            EXPECT_LT(box.height, 0.8 * idle.height) << p.name << ": lower than standing";
        }
    }
}

TEST_F(LookShots, TheLeadersCrownFromTheFollowCamera) {
    for (float distance : {5.0f, 20.0f, 60.0f}) {
        test::TestWorld world;
        addFloor(world);
        addRunner(world, "Player", test::demo::kPlayer, Vec3(0.0f));
        // The follow camera sits 7 m behind and 4.5 m above the player, as in
        // the levels; the leader is `distance` from it, its crown at that range.
        const Vec3 camera(0.0f, 4.5f, -7.0f);
        const Vec3 aside(1.5f, 1.9f - camera.y, 0.0f);
        const float ahead = std::sqrt(distance * distance - glm::dot(aside, aside));
        addRunner(world, "Leader", test::demo::kRunners[0], Vec3(aside.x, 0.0f, camera.z + ahead));
        world.runtime.find("Leader/Crown")->setActive(true);
        SceneObject& cam = world.create("Main Camera", camera);
        cam.setTag("MainCamera");
        cam.add<engine::Camera>();
        auto& follow = cam.add<engine::FollowCamera>();
        SceneObject& player = *world.runtime.find("Player");
        follow.target = player.ref(&player.transform());
        follow.offset = {0.0f, 4.5f, -7.0f};
        follow.lookAt = {0.0f, 1.0f, 5.0f};
        follow.smoothing = 0.0f;
        world.seconds(1.0f, 0.02f);
        ASSERT_EQ(world.runtime.find("Main Camera")->transform().position(), camera);

        const std::string name = "crown-" + std::to_string(int(distance)) + "m";
        PngImage shot = shoot(world, name);
        ASSERT_FALSE(shot.empty()) << name;
        auto gold = [](Rgba p) { return p.r > 170 && p.g > 120 && p.b < 90 && p.r >= p.g; };
        // Gold-tinted: the glow over the sky, the course or the runner.
        auto glow = [](Rgba p) { return p.r > p.b + 25 && p.g > 120; };
        const double goldShare = shot.share(0.0, 0.0, 1.0, 1.0, gold);
        const double glowShare = shot.share(0.0, 0.0, 1.0, 1.0, glow);
        if (distance <= 20.0f) {
            EXPECT_GT(goldShare * shot.width * shot.height, 15.0) << name;
        }
        EXPECT_GT(glowShare * shot.width * shot.height, 60.0) << name << ": the glow reads";
    }
}

}  // namespace
}  // namespace crown::render

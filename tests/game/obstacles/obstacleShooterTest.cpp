/*
 * Checks a thrower that builds copies of a ball prefab at a fixed interval, places them relative
 * to itself and launches them along its forward axis. Thrower wires a world, a configurable
 * BallPrefab and the shooter together; each test adjusts the settings before the first frame, runs
 * simulated time and then inspects the copies found by name. The interval is fixed when that first
 * frame schedules the throws, so settings that matter to it have to be in place by then. Bad
 * settings must give one warning and no copies.
 */
#include "game/obstacles/obstacleShooter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/obstacles/DestroyAfter.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

using game::DestroyAfter;
using game::obstacleShooter;

// A ball: a sphere with a body, optionally removing itself after a lifetime.
class BallPrefab : public Prefab {
public:
    // Both settings are read in build(), so a copy follows the values held at the moment it is
    // made.
    bool withBody = true;
    float lifetime = 0.0f;  // 0: kept

    SceneObject* build(Runtime& runtime, Transform* parent) const override {
        SceneObject& o = runtime.createObject("ball", parent);
        if (withBody) o.add<RigidBody>();
        o.add<SphereCollider>().setRadius(0.2f);
        if (lifetime > 0.0f) o.add<DestroyAfter>().lifetime = lifetime;
        return &o;
    }
    std::string name() const override { return "ball"; }
};

struct Thrower {
    // The members are initialised before this body runs, so the prefab already exists when its
    // settings are filled in here.
    explicit Thrower(float delay, Quat rotation = identityRotation(), bool ballHasBody = true,
                     float lifetime = 0.0f) {
        prefab->withBody = ballHasBody;
        prefab->lifetime = lifetime;
        auto& o = world.create("thrower", Vec3(2, 1, 5));
        o.transform().setRotation(rotation);
        shooter = &o.add<obstacleShooter>();
        shooter->ball = prefab;
        shooter->delay = delay;
    }
    // Copies are recognised by the name build() gives them, which differs from the thrower's own,
    // so the thrower is not counted.
    std::vector<SceneObject*> balls() const {
        std::vector<SceneObject*> found;
        for (SceneObject* o : world.runtime.objects())
            if (o->name() == "ball") found.push_back(o);
        return found;
    }

    TestWorld world;
    std::shared_ptr<BallPrefab> prefab = std::make_shared<BallPrefab>();
    obstacleShooter* shooter = nullptr;
};

constexpr float kDt = 0.02f;

TEST(Thrower, ThrowsFirstAfterTheDelayThenOnceEveryDelay) {
    Thrower t(2.0f);
    t.world.frames(1, kDt);  // the first frame schedules the throws
    struct Check {
        float until;  // seconds since the first frame
        size_t copies;
    };
    float elapsed = 0.0f;
    for (Check c :
         {Check{1.9f, 0}, Check{2.1f, 1}, Check{3.9f, 1}, Check{4.1f, 2}, Check{6.1f, 3}}) {
        // The times in the table are absolute, so each pass runs just the difference: going from
        // 1.9 to 2.1 takes 0.2 s and crosses the first throw at 2 s.
        t.world.seconds(c.until - elapsed, kDt);
        elapsed = c.until;
        EXPECT_EQ(t.balls().size(), c.copies) << "at " << c.until << " s";
    }
    // Changing the delay later does not change the interval.
    t.shooter->delay = 0.5f;
    // This ends at 7.1 s, before the throw due at 8; an interval of 0.5 would have added copies by
    // then.
    t.world.seconds(1.0f, kDt);
    EXPECT_EQ(t.balls().size(), 3u);
}

TEST(Thrower, LaunchesAlongItsForwardAxisAtTheSameSpeedWhateverTheMass) {
    // Both masses must give 7 m/s; an impulse of fixed size would leave the heavy ball with a
    // thirtieth of the light one's speed.
    for (float mass : {1.0f, 30.0f}) {
        Thrower t(1.0f, eulerDegrees(Vec3(0, 90, 0)));  // facing world +x
        t.shooter->mass = mass;
        t.world.seconds(1.0f + kDt, kDt);
        auto balls = t.balls();
        ASSERT_EQ(balls.size(), 1u);
        auto* body = balls[0]->get<RigidBody>();
        EXPECT_FLOAT_EQ(body->mass(), mass);
        EXPECT_EQ(balls[0]->transform().parent(), nullptr);
        // A further frame moves the ball, so its position can show that it has left x = 2.
        t.world.frames(1, kDt);
        const Vec3 v = body->velocity();
        EXPECT_NEAR(v.x, 7.0f, 1e-3f) << mass;
        EXPECT_NEAR(v.z, 0.0f, 1e-3f) << mass;
        const Vec3 p = balls[0]->transform().position();
        EXPECT_NEAR(p.z, 5.0f, 1e-3f);
        EXPECT_GT(p.x, 2.0f);
        EXPECT_LT(p.y, 1.5f + 1e-4f);  // placed 0.5 above the thrower, then falling
        EXPECT_GT(p.y, 1.4f);
    }
}

TEST(Thrower, PlacesCopiesAtTheOffsetTurnedWithTheThrower) {
    struct Case {
        Vec3 offset;
        Vec3 degrees;
        Vec3 expected;  // from the thrower at (2, 1, 5)
        bool body;
    };
    // A turn of 90 degrees about y carries the offset (0, 0, 1) to (1, 0, 0), so the copy belongs
    // at (2 + 1, 1, 5); a turn of -90 gives (2 - 1, 1, 5).
    for (Case c : {Case{{0, 0.5f, 0}, {0, 0, 0}, {2, 1.5f, 5}, false},
                   Case{{0, 0, 1}, {0, 0, 0}, {2, 1, 6}, false},
                   Case{{0, 0, 1}, {0, 90, 0}, {3, 1, 5}, false},
                   Case{{0, 0, 1}, {0, -90, 0}, {1, 1, 5}, false}}) {
        Thrower t(1.0f, eulerDegrees(c.degrees), c.body);
        t.shooter->spawnOffset = c.offset;
        t.world.seconds(1.0f + 2 * kDt, kDt);
        auto balls = t.balls();
        ASSERT_EQ(balls.size(), 1u);
        // Without a body the copy stays exactly where it was placed.
        const Vec3 p = balls[0]->transform().position();
        EXPECT_NEAR(glm::length(p - c.expected), 0.0f, 1e-5f);
        const Quat q = balls[0]->transform().rotation();
        // A quaternion and its negative are the same rotation, so a dot product of -1 is as good a
        // match as 1.
        EXPECT_NEAR(std::abs(glm::dot(q, eulerDegrees(c.degrees))), 1.0f, 1e-5f);
    }
}

TEST(Thrower, KeepsThrowingWhileItsObjectIsInactive) {
    Thrower t(1.0f);
    t.world.frames(1, kDt);
    // The object goes inactive after the first frame has scheduled the throws, and those at 1, 2
    // and 3 s must still come.
    t.shooter->object().setActive(false);
    t.world.seconds(3.0f, kDt);
    EXPECT_EQ(t.balls().size(), 3u);
}

TEST(Thrower, CopiesAccumulateUntilTheirLifetimeEnds) {
    Thrower kept(1.0f);
    // 10.5 s stops halfway between two throws, so a frame of drift cannot change the count.
    kept.world.seconds(10.5f, kDt);
    EXPECT_EQ(kept.balls().size(), 10u);

    Thrower expiring(1.0f, identityRotation(), true, 3.0f);
    expiring.world.seconds(10.5f, kDt);
    // Thrown at 8, 9 and 10 s; the one from 7 s went at 10 s.
    EXPECT_EQ(expiring.balls().size(), 3u);
}

TEST(Thrower, WarnsOnceNamingTheThrowerAndThrowsNothingWhenMisconfigured) {
    struct Case {
        float delay;
        bool ball;
    };
    // A delay too short for the runtime's repeated calls is the thrower's own error too.
    for (Case c : {Case{0.0f, true}, Case{-1.0f, true}, Case{NAN, true}, Case{1e-30f, true},
                   Case{0.00001f, true}, Case{2.0f, false}}) {
        Thrower t(c.delay);
        // The prefab is taken away before a frame has run, so the shooter starts without one.
        if (!c.ball) t.shooter->ball.reset();
        // Five seconds leave room for repeats, so a shooter that complained at each frame would
        // exceed the one warning.
        t.world.seconds(5.0f, kDt);
        EXPECT_TRUE(t.balls().empty());
        ASSERT_EQ(t.world.warnings(), 1) << c.delay;
        const std::string& text = t.world.lines.back().text;
        // With a start position of 0, rfind can match at the beginning alone, so the message has
        // to open with the component and the object's name.
        EXPECT_EQ(text.rfind("obstacleShooter on \"thrower\"", 0), 0u) << text;
        EXPECT_NE(text.find(c.ball ? "needs a delay above" : "no ball"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace crown::test

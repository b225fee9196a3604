// Contact reports: a body with a reportImpulse hears of each step's contact
// that takes at least that impulse, after the step, with what hit it, where
// and which way it was pushed; lighter contacts (its own weight on the
// ground) and bodies that ask for nothing hear nothing.
#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace crown::test {
namespace {

class ImpactRecorder : public Component {
public:
    std::vector<Impact> impacts;
    float total() const {
        float sum = 0.0f;
        for (const Impact& i : impacts) sum += i.impulse;
        return sum;
    }

protected:
    void onImpact(const Impact& impact) override { impacts.push_back(impact); }
};

TEST(ImpactTest, ABallThatHitsAStandingBodyIsReportedWithItsImpulseAndDirection) {
    PhysicsScene scene;
    scene.box("ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
    RigidBody& runner = scene.capsule("runner", Vec3(0.0f), 0.35f);
    runner.setMass(60.0f);
    // Its weight takes 60 kg x 9.81 m/s² x 0.02 s = 11.8 N·s a step: below this.
    runner.setReportImpulse(15.0f);
    auto& heard = runner.object().add<ImpactRecorder>();
    RigidBody& quiet = scene.capsule("quiet", Vec3(5.0f, 0.0f, 0.0f), 0.35f);
    auto& unheard = quiet.object().add<ImpactRecorder>();
    scene.steps(20);
    EXPECT_TRUE(heard.impacts.empty()) << "standing is no impact";

    for (auto [target, x] : {std::pair{&runner, 0.0f}, std::pair{&quiet, 5.0f}}) {
        RigidBody& ball = scene.ball("ball", Vec3(x - 1.5f, 1.0f, 0.0f), 0.3f, 3.0f);
        ball.setUseGravity(false);
        ball.setVelocity(Vec3(7.0f, 0.0f, 0.0f));
    }
    scene.steps(20);
    ASSERT_FALSE(heard.impacts.empty());
    const Impact& first = heard.impacts.front();
    EXPECT_EQ(first.other->object().name(), "ball");
    EXPECT_EQ(&first.collider->object(), &runner.object());
    EXPECT_GT(first.normal.x, 0.95f) << "pushed the way the ball flew";
    EXPECT_NEAR(first.point.y, 1.0f, 0.1f);
    // A plastic hit takes the closing speed times the reduced mass: 7 x 3 x 60 / 63.
    EXPECT_NEAR(heard.total(), 20.0f, 2.0f);
    EXPECT_TRUE(unheard.impacts.empty()) << "a body without a reportImpulse hears nothing";
}

}  // namespace
}  // namespace crown::test

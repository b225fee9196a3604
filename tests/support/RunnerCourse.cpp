/*
 * Builds a long ground with triggers, runners and ball throwers, and sums what the runners count.
 * The constructor only creates objects; the work happens in the fixedUpdate of the runner and
 * thrower components as the runtime is stepped. The counters live in the runners and are reached
 * through the bodies kept here, so the runners have to outlive the queries. The state hash instead
 * walks the runtime's objects, thrown balls included.
 */
#include "support/RunnerCourse.h"

#include <cstring>
#include <deque>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/Random.h"

namespace crown::test {

using namespace crown::engine;

namespace {

constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.8f;
constexpr float kSpeed = 6.0f;

// Probes the ground and the headroom, then turns or goes back to the start, and sets the velocity
// last, so that a new facing counts in the same step.
class CourseRunner : public Component {
public:
    bool wander = false;
    long misses = 0;
    long headroomHits = 0;
    long enters = 0;

protected:
    void fixedUpdate() override {
        PhysicsWorld& physics = *runtime().system<PhysicsWorld>();
        RigidBody& body = *get<RigidBody>();
        // The runners are on another layer, so their own capsules do not answer the casts.
        const QueryFilter ground{LayerMask::of(RunnerCourse::kGroundLayer)};
        const Vec3 feet = body.position();
        // From 0.1 m above the feet, 0.3 m down: ground up to 0.2 m below the feet still counts.
        if (!physics.raycast(feet + Vec3(0.0f, 0.1f, 0.0f), Vec3(0, -1, 0), 0.3f, ground)) ++misses;
        const float r = kRadius * 0.5f;
        // A sphere of radius 0.15 m whose centre travels 1.65 m, from 0.15 m to 1.8 m above the
        // feet.
        if (physics.sphereCast(feet + Vec3(0.0f, r, 0.0f), r, Vec3(0, 1, 0), kHeight - r, ground))
            ++headroomHits;
        if (wander && ++steps_ % 50 == 0)
            transform().rotate(Vec3(0, 1, 0), runtime().random().range(-20.0f, 20.0f));
        if (feet.z > RunnerCourse::kLength - RunnerCourse::kSegment ||
            std::abs(feet.x) > RunnerCourse::kWidth * 0.5f - 1.0f) {
            // Back to the start, facing down the course again.
            transform().setRotation(identityRotation());
            body.setPosition(Vec3(0.0f, feet.y, 10.0f));
        }
        // The vertical speed is kept, so a fall goes on undisturbed; the horizontal speed is set
        // afresh each step.
        const Vec3 facing = transform().forward() * kSpeed;
        body.setVelocity(Vec3(facing.x, body.velocity().y, facing.z));
    }
    void onTriggerEnter(Collider&) override { ++enters; }

private:
    int steps_ = 0;
};

// balls_ holds the thrown balls with their step, oldest first, so checking the front is enough.
// Balls thrown on steps 1, 101 and 201 are out together; step 301 removes the first before it
// throws the next, so a thrower has at most three.
class BallThrower : public Component {
protected:
    void fixedUpdate() override {
        ++steps_;
        while (!balls_.empty() && steps_ - balls_.front().second >= 300) {  // 6 s
            if (SceneObject* ball = balls_.front().first.get()) runtime().destroy(*ball);
            balls_.pop_front();
        }
        if (steps_ % 100 != 1) return;  // every 2 s
        SceneObject& ball = runtime().createObject("ball");
        ball.transform().setPosition(transform().position() + Vec3(0.0f, 1.0f, 0.0f));
        ball.add<SphereCollider>().setRadius(0.3f);
        auto& body = ball.add<RigidBody>();
        body.setMass(3.0f);
        body.setSweep(Sweep::Always);
        body.addForce(transform().right() * 7.0f, ForceMode::VelocityChange);
        balls_.emplace_back(ball.ref(), steps_);
    }

private:
    long steps_ = 0;
    std::deque<std::pair<Ref<SceneObject>, long>> balls_;
};

}  // namespace

RunnerCourse::RunnerCourse(Runtime& runtime, RunnerCourseOptions options) : runtime_(runtime) {
    const int segments = static_cast<int>(kLength / kSegment);
    for (int i = 0; i < segments; ++i) {
        SceneObject& segment = runtime.createObject("ground");
        segment.setLayer(kGroundLayer);
        segment.transform().setPosition(Vec3(0.0f, -0.5f, (i + 0.5f) * kSegment));
        segment.add<BoxCollider>().setSize(Vec3(kWidth, 1.0f, kSegment));
    }
    auto volume = [&](const char* name, float z, float depth) {
        SceneObject& o = runtime.createObject(name);
        o.transform().setPosition(Vec3(0.0f, 1.0f, z));
        auto& box = o.add<BoxCollider>();
        box.setSize(Vec3(kWidth, 2.0f, depth));
        box.setTrigger(true);
    };
    for (float z = 10.0f; z < kLength; z += 10.0f) volume("checkPoint", z, 0.5f);
    // The first zone covers z = 53 to 57, clear of the check points at 50 and 60.
    for (float z = 55.0f; z < kLength; z += 100.0f) volume("speedObstacle", z, 4.0f);

    // Runners side by side in lanes 1 m apart, rows 2 m apart.
    const int lanes = 16;
    for (int i = 0; i < options.runners; ++i) {
        SceneObject& o = runtime.createObject("runner");
        o.setLayer(kRunnerLayer);
        // Runner 0 stands at x = -7.5, z = 5; runner 17 at x = -6.5, z = 7.
        o.transform().setPosition(Vec3(static_cast<float>(i % lanes) - 7.5f, 0.0f,
                                       5.0f + 2.0f * static_cast<float>(i / lanes)));
        auto& capsule = o.add<CapsuleCollider>();
        capsule.setRadius(kRadius);
        capsule.setHeight(kHeight);
        capsule.setCenter(Vec3(0.0f, kHeight * 0.5f, 0.0f));
        auto& body = o.add<RigidBody>();
        body.setRotationLocks(true, true, true);
        o.add<CourseRunner>().wander = options.wander;
        runners_.push_back(&body);
    }
    // Throwers on the left edge, spread along the first 500 m, throwing to the right.
    for (int i = 0; i < options.throwers; ++i) {
        SceneObject& o = runtime.createObject("thrower");
        // Four throwers would stand at z = 20, 140, 260 and 380, with x = -9.5.
        o.transform().setPosition(
            Vec3(-kWidth * 0.5f + 0.5f, 0.0f, 20.0f + 480.0f * i / std::max(options.throwers, 1)));
        o.add<BallThrower>();
    }
}

namespace {
template <class F>
long sum(const std::vector<RigidBody*>& runners, F field) {
    long n = 0;
    for (RigidBody* r : runners) n += field(*r->object().get<CourseRunner>());
    return n;
}
}  // namespace

long RunnerCourse::groundMisses() const {
    return sum(runners_, [](CourseRunner& r) { return r.misses; });
}

long RunnerCourse::headroomHits() const {
    return sum(runners_, [](CourseRunner& r) { return r.headroomHits; });
}

long RunnerCourse::triggerEnters() const {
    return sum(runners_, [](CourseRunner& r) { return r.enters; });
}

std::uint64_t RunnerCourse::stateHash() const {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&](Vec3 v) {
        unsigned char bytes[sizeof(Vec3)];
        // Raw bytes are hashed, so a difference in the last bit shows, and 0.0 and -0.0 count as
        // different.
        std::memcpy(bytes, &v, sizeof v);
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    };
    for (SceneObject* o : runtime_.objects())
        if (auto* body = o->get<RigidBody>()) {
            mix(body->position());
            mix(body->velocity());
        }
    return h;
}

}  // namespace crown::test

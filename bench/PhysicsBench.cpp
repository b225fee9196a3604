// Physics step cost with N runners on a 2000 m course: through the engine's
// physics layer (physics_runners/N) and the same workload written directly
// against Bullet (raw_bullet/N). Each iteration is one 50 Hz physics step,
// including the runners' ground ray, headroom sphere cast and velocity.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "support/RunnerCourse.h"
#include "support/TestWorld.h"

namespace {

using crown::test::RunnerCourse;

// Balls are in flight before timing starts; then every run times the same
// 10 s of the race (five rounds of throws), so that the two sides, and runs
// of one side, measure the same stretch of a chaotic workload.
constexpr int kWarmUpSteps = 150;
constexpr int kTimedSteps = 500;

void physicsRunners(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    crown::test::TestWorld world;
    RunnerCourse course(world.runtime, {.runners = n, .throwers = std::max(n / 4, 1)});
    for (int i = 0; i < kWarmUpSteps; ++i) course.step();
    for (auto _ : state) course.step();
    state.counters["groundMisses"] = static_cast<double>(course.groundMisses());
    state.counters["headroomHits"] = static_cast<double>(course.headroomHits());
}

// The same course with Bullet's own types and nothing in between.
class RawCourse {
public:
    static constexpr int kGround = 1 << 8;
    static constexpr int kRunner = 1 << 9;
    static constexpr int kTrigger = 1 << 2;
    static constexpr int kBall = 1 << 0;

    // `sweep`: with the engine's rule for fast bodies, else plain discrete steps.
    RawCourse(int runners, int throwers, bool sweep) : sweep_(sweep) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        world_.getSolverInfo().m_numIterations = 6;  // as the engine's world
        const int segments = static_cast<int>(RunnerCourse::kLength / RunnerCourse::kSegment);
        for (int i = 0; i < segments; ++i)
            addStatic(groundShape_, btVector3(0, -0.5f, (i + 0.5f) * RunnerCourse::kSegment),
                      kGround, kRunner | kBall, false);
        for (float z = 10.0f; z < RunnerCourse::kLength; z += 10.0f)
            addStatic(checkShape_, btVector3(0, 1, z), kTrigger, kRunner | kBall, true);
        for (float z = 55.0f; z < RunnerCourse::kLength; z += 100.0f)
            addStatic(zoneShape_, btVector3(0, 1, z), kTrigger, kRunner | kBall, true);
        btVector3 inertia;
        capsule_.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < runners; ++i) {
            const btVector3 feet(static_cast<float>(i % 16) - 7.5f, 0.0f, 5.0f + 2.0f * (i / 16));
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &capsule_, inertia);
            info.m_startWorldTransform.setOrigin(feet + btVector3(0, 0.9f, 0));
            auto body = std::make_unique<btRigidBody>(info);
            body->setAngularFactor(btVector3(0, 0, 0));
            body->setSleepingThresholds(0.1f, 0.1f);
            sweepBeyond(*body, kRunnerSweep);
            world_.addRigidBody(body.get(), kRunner, kGround | kTrigger | kRunner | kBall);
            runners_.push_back(std::move(body));
        }
        for (int i = 0; i < throwers; ++i)
            throwers_.push_back(btVector3(-RunnerCourse::kWidth * 0.5f + 0.5f, 0.0f,
                                          20.0f + 480.0f * i / std::max(throwers, 1)));
    }
    ~RawCourse() {
        for (auto& b : balls_) world_.removeRigidBody(b.first.get());
        for (auto& b : runners_) world_.removeRigidBody(b.get());
        for (auto& o : statics_) world_.removeCollisionObject(o.get());
    }

    void step() {
        ++steps_;
        for (auto& body : runners_) runnerStep(*body);
        throwBalls();
        world_.stepSimulation(0.02f, 0);
        countTriggers();
    }
    long groundMisses() const { return misses_; }
    long headroomHits() const { return headroomHits_; }

private:
    // The closest hit, passing over what the sphere touches where it starts
    // (the floor), as the engine's sphere cast does.
    struct HeadroomCallback : btCollisionWorld::ClosestConvexResultCallback {
        using ClosestConvexResultCallback::ClosestConvexResultCallback;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
            if (r.m_hitFraction * 1.65f <= 0.005f) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(r, inWorld);
        }
    };

    // The engine's rule for which bodies are swept, on Bullet's own continuous
    // collision: a runner (0.6 m across) once a step moves it 1/16 of that, a
    // ball (marked to sweep always) once it moves 2 cm. Bullet then sweeps a
    // sphere of the body's radius round its centre.
    void sweepBeyond(btRigidBody& body, btScalar motion) const {
        if (!sweep_) return;
        body.setCcdMotionThreshold(motion);
        body.setCcdSweptSphereRadius(0.3f);
    }
    static constexpr btScalar kRunnerSweep = 0.6f / 16.0f;
    static constexpr btScalar kBallSweep = 0.02f;

    void addStatic(btCollisionShape& shape, const btVector3& at, int group, int mask,
                   bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->getWorldTransform().setOrigin(at);
        if (trigger)
            o->setCollisionFlags(o->getCollisionFlags() |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setActivationState(ISLAND_SLEEPING);
        world_.addCollisionObject(o.get(), group, mask);
        statics_.push_back(std::move(o));
    }

    void runnerStep(btRigidBody& body) {
        btVector3 feet = body.getWorldTransform().getOrigin() - btVector3(0, 0.9f, 0);
        const btVector3 from = feet + btVector3(0, 0.1f, 0), to = from - btVector3(0, 0.3f, 0);
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        ray.m_collisionFilterMask = kGround;
        world_.rayTest(from, to, ray);
        if (!ray.hasHit()) ++misses_;
        btTransform start(btQuaternion::getIdentity(), feet + btVector3(0, 0.15f, 0));
        btTransform end(btQuaternion::getIdentity(), feet + btVector3(0, 1.8f, 0));
        HeadroomCallback sweep(start.getOrigin(), end.getOrigin());
        sweep.m_collisionFilterMask = kGround;
        world_.convexSweepTest(&headroom_, start, end, sweep);
        if (sweep.hasHit()) ++headroomHits_;
        if (feet.z() > RunnerCourse::kLength - RunnerCourse::kSegment) {
            feet.setZ(10.0f);
            btTransform back(btQuaternion::getIdentity(), feet + btVector3(0, 0.9f, 0));
            body.setWorldTransform(back);
            body.setInterpolationWorldTransform(back);
        }
        body.setLinearVelocity(btVector3(0, body.getLinearVelocity().y(), 6.0f));
        body.activate(true);
    }

    void throwBalls() {
        while (!balls_.empty() && steps_ - balls_.front().second >= 300) {
            world_.removeRigidBody(balls_.front().first.get());
            balls_.pop_front();
        }
        if (steps_ % 100 != 1) return;
        btVector3 inertia;
        ball_.calculateLocalInertia(3.0f, inertia);
        for (const btVector3& at : throwers_) {
            btRigidBody::btRigidBodyConstructionInfo info(3.0f, nullptr, &ball_, inertia);
            info.m_startWorldTransform.setOrigin(at + btVector3(0, 1, 0));
            auto body = std::make_unique<btRigidBody>(info);
            body->setLinearVelocity(btVector3(7, 0, 0));
            sweepBeyond(*body, kBallSweep);
            world_.addRigidBody(body.get(), kBall, kGround | kTrigger | kRunner | kBall);
            balls_.emplace_back(std::move(body), steps_);
        }
    }

    void countTriggers() {
        using Pair = std::pair<const void*, const void*>;
        std::vector<Pair> now;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            const bool trigger =
                !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse();
            if (!trigger) continue;
            for (int p = 0; p < m->getNumContacts(); ++p)
                if (m->getContactPoint(p).getDistance() <= 0) {
                    now.emplace_back(m->getBody0(), m->getBody1());
                    break;
                }
            m->clearManifold();
        }
        std::sort(now.begin(), now.end());
        std::vector<Pair> entered;
        std::set_difference(now.begin(), now.end(), inside_.begin(), inside_.end(),
                            std::back_inserter(entered));
        enters_ += static_cast<long>(entered.size());
        inside_ = std::move(now);
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btBoxShape groundShape_{
        btVector3(RunnerCourse::kWidth * 0.5f, 0.5f, RunnerCourse::kSegment * 0.5f)};
    btBoxShape checkShape_{btVector3(RunnerCourse::kWidth * 0.5f, 1.0f, 0.25f)};
    btBoxShape zoneShape_{btVector3(RunnerCourse::kWidth * 0.5f, 1.0f, 2.0f)};
    btCapsuleShape capsule_{0.3f, 1.2f};
    btSphereShape headroom_{0.15f};
    btSphereShape ball_{0.3f};
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> runners_;
    std::vector<btVector3> throwers_;
    std::deque<std::pair<std::unique_ptr<btRigidBody>, long>> balls_;
    std::vector<std::pair<const void*, const void*>> inside_;
    bool sweep_;
    long steps_ = 0;
    long misses_ = 0;
    long headroomHits_ = 0;
    long enters_ = 0;
};

void rawCourse(benchmark::State& state, bool sweep) {
    const int n = static_cast<int>(state.range(0));
    RawCourse course(n, std::max(n / 4, 1), sweep);
    for (int i = 0; i < kWarmUpSteps; ++i) course.step();
    for (auto _ : state) course.step();
    state.counters["groundMisses"] = static_cast<double>(course.groundMisses());
    state.counters["headroomHits"] = static_cast<double>(course.headroomHits());
}

void rawBullet(benchmark::State& state) {
    rawCourse(state, true);
}

// The floor: no body swept, so a landing runner sinks into the ground.
void rawBulletDiscrete(benchmark::State& state) {
    rawCourse(state, false);
}

// The engine's world and the raw peer run the same sizes and step counts, so
// their medians compare directly.
void runnerCourses(benchmark::internal::Benchmark* b) {
    b->Arg(4)->Arg(64)->Arg(256)->Arg(1024);
    b->Unit(benchmark::kMillisecond)->Iterations(kTimedSteps)->UseRealTime();
}

}  // namespace

BENCHMARK(physicsRunners)->Name("physics_runners")->Apply(runnerCourses);
BENCHMARK(rawBullet)->Name("raw_bullet")->Apply(runnerCourses);
BENCHMARK(rawBulletDiscrete)->Name("raw_bullet_discrete")->Apply(runnerCourses);

#pragma once
// The runners' workload, built through the engine's physics: a 20 m wide,
// 2000 m long ground of 50 m segments with trigger volumes across it every
// 10 m and speed zones every 100 m; capsule runners that each physics step
// cast a ground ray and a headroom sphere and run at 6 m/s along their
// facing; throwers that launch a 3 kg ball sideways every 2 s, each ball
// removed after 6 s. Tests and benchmarks share it.
#include <cstdint>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"

namespace crown::test {

struct RunnerCourseOptions {
    int runners = 4;
    int throwers = 1;
    // Runners turn by a random angle now and then (from the runtime's generator).
    bool wander = false;
};

class RunnerCourse {
public:
    static constexpr int kGroundLayer = 8;
    static constexpr int kRunnerLayer = 9;
    static constexpr float kLength = 2000.0f;
    static constexpr float kWidth = 20.0f;
    static constexpr float kSegment = 50.0f;

    RunnerCourse(engine::Runtime& runtime, RunnerCourseOptions options);

    // One frame of exactly one physics step.
    void step() { runtime_.frame(engine::Time::kFixedStep); }

    // Steps in which a runner's ground ray found nothing, over all runners.
    long groundMisses() const;
    long headroomHits() const;
    long triggerEnters() const;
    // Every body's position and velocity, bit for bit, in creation order.
    std::uint64_t stateHash() const;
    const std::vector<engine::RigidBody*>& runners() const { return runners_; }

private:
    engine::Runtime& runtime_;
    std::vector<engine::RigidBody*> runners_;
};

}  // namespace crown::test

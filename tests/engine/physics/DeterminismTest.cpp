#include <gtest/gtest.h>

#include <vector>

#include "support/RunnerCourse.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

struct CourseRun {
    std::vector<std::uint64_t> hashes;  // every 100 steps
    long misses;
    long enters;
};

// 2000 steps (40 s) see every kind of event the course has, each many times:
// balls thrown from step 1, runners turning from step 50, a runner put back at
// the start from step 183, balls removed from step 301. After that the course
// repeats the same events further down.
constexpr int kSteps = 2000;

CourseRun runCourse(std::uint64_t seed) {
    TestWorld world(seed);
    RunnerCourse course(world.runtime, {.runners = 8, .throwers = 2, .wander = true});
    std::vector<std::uint64_t> hashes;
    for (int i = 1; i <= kSteps; ++i) {
        course.step();
        if (i % 100 == 0) hashes.push_back(course.stateHash());
    }
    return {hashes, course.groundMisses(), course.triggerEnters()};
}

TEST(DeterminismTest, SameSceneAndSeedGiveBitIdenticalBodiesOverTwoThousandSteps) {
    const CourseRun a = runCourse(7);
    const CourseRun b = runCourse(7);
    EXPECT_EQ(a.hashes, b.hashes);
    EXPECT_EQ(a.misses, b.misses);
    EXPECT_EQ(a.enters, b.enters);
    EXPECT_GT(a.enters, 100);  // the runners did run through the course
    // The hash does see the state: another seed steers the runners elsewhere.
    const CourseRun other = runCourse(8);
    EXPECT_NE(other.hashes.back(), a.hashes.back());
}

}  // namespace
}  // namespace crown::test

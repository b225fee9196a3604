#include <gtest/gtest.h>

#include <vector>

#include "support/RunnerCourse.h"
#include "support/TestWorld.h"

namespace crown::test {
namespace {

struct CourseRun {
    std::vector<std::uint64_t> hashes;  // every 1000 steps
    long misses;
    long enters;
};

CourseRun runCourse(std::uint64_t seed, int steps) {
    TestWorld world(seed);
    RunnerCourse course(world.runtime, {.runners = 8, .throwers = 2, .wander = true});
    std::vector<std::uint64_t> hashes;
    for (int i = 1; i <= steps; ++i) {
        course.step();
        if (i % 1000 == 0) hashes.push_back(course.stateHash());
    }
    return {hashes, course.groundMisses(), course.triggerEnters()};
}

TEST(DeterminismTest, SameSceneAndSeedGiveBitIdenticalBodiesOverTenThousandSteps) {
    const CourseRun a = runCourse(7, 10000);
    const CourseRun b = runCourse(7, 10000);
    EXPECT_EQ(a.hashes, b.hashes);
    EXPECT_EQ(a.misses, b.misses);
    EXPECT_EQ(a.enters, b.enters);
    EXPECT_GT(a.enters, 100);  // the runners did run through the course
    // The hash does see the state: another seed steers the runners elsewhere.
    const CourseRun other = runCourse(8, 2000);
    EXPECT_NE(other.hashes[1], a.hashes[1]);
}

}  // namespace
}  // namespace crown::test

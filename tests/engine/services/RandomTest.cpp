/*
 * Checks that integer draws stay below their upper bound while float draws may touch it, and that
 * equal seeds replay equal sequences.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/services/Random.h"

namespace crown::test {
namespace {

using namespace crown::engine;

TEST(Random, IntegerRangesExcludeMaxAndFloatRangesReachBothEnds) {
    struct Case {
        int min, max;
        std::set<int> values;
    };
    const Case cases[] = {
        {0, 1, {0}},
        {-2, 2, {-2, -1, 0, 1}},
        {5, 5, {5}},  // empty range: min
        {5, 3, {5}},
    };
    Random random(42);
    for (const Case& c : cases) {
        std::set<int> seen;
        // With at most four values possible, 2000 draws all but surely hit each one, so comparing
        // sets catches a missing value as well as a stray one.
        for (int i = 0; i < 2000; ++i) seen.insert(random.range(c.min, c.max));
        EXPECT_EQ(seen, c.values) << "[" << c.min << ", " << c.max << ")";
    }
    for (int i = 0; i < 10000; ++i) {
        float f = random.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(random.range(2.0f, 2.0f), 2.0f);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // One differing draw is enough, since two seeds may agree now and then by chance.
        differs = differs || x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace crown::test

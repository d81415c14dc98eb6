// PickRandom: uniform integers from 0 up to and including the maximum.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "gamelib.h"
#include "random.h"

namespace {

TEST(PickRandom, StaysWithinZeroAndTheMaximum) {
    SeedRandom();
    for (int max : {0, 1, 2, 5, 120, 511, 1000000, INT_MAX}) {
        for (int i = 0; i < 2000; ++i) {
            const int value = PickRandom(max);
            ASSERT_GE(value, 0) << max;
            ASSERT_LE(value, max) << max;
        }
    }
}

TEST(PickRandom, ANegativeMaximumGivesMinusOne) {
    for (int max : {-1, -2, INT_MIN}) {
        EXPECT_EQ(PickRandom(max), -1) << max;
    }
}

// Both ends are drawn, and every value about as often as the others: the
// chi-square statistic of 120000 draws over 121 values stays far below the
// level that a fair generator exceeds once in many million runs.
TEST(PickRandom, EveryValueIsEquallyLikely) {
    SeedRandom();
    constexpr int kMax = 120;
    constexpr int kDraws = 121 * 1000;
    std::vector<int> counts(kMax + 1);
    for (int i = 0; i < kDraws; ++i) {
        counts[PickRandom(kMax)] += 1;
    }
    const double expected = static_cast<double>(kDraws) / (kMax + 1);
    double chiSquare = 0.0;
    for (int count : counts) {
        EXPECT_GT(count, 0);
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    // 120 degrees of freedom: mean 120, standard deviation about 15.5.
    EXPECT_LT(chiSquare, 220.0);
}

// Seeding at every start-up makes two runs differ.
TEST(PickRandom, SeedingGivesAnotherSequence) {
    std::vector<int> first;
    std::vector<int> second;
    SeedRandom();
    for (int i = 0; i < 16; ++i) first.push_back(PickRandom(1000000));
    SeedRandom();
    for (int i = 0; i < 16; ++i) second.push_back(PickRandom(1000000));
    EXPECT_NE(first, second);
}

}  // namespace

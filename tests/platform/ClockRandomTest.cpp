/*
 * Checks clock comparison across the 32-bit wrap, the manual clock that HeadlessEnv brings, the
 * real clock after a reset, and the random sequence for two fixed seeds.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "support/HeadlessEnv.h"

TEST(Clock, ReachedIsWrapSafe) {
    EXPECT_TRUE(platform::ClockReached(10, 10));
    EXPECT_TRUE(platform::ClockReached(11, 10));
    EXPECT_FALSE(platform::ClockReached(9, 10));
    // Across the 32-bit wrap.
    EXPECT_TRUE(platform::ClockReached(5u, 0xFFFFFFF0u));
    // Counting through the wrap, 5 lies 21 ms after 0xFFFFFFF0. A plain >= would get both orders
    // wrong.
    EXPECT_FALSE(platform::ClockReached(0xFFFFFFF0u, 5u));
}

TEST(Clock, ManualClockMovesOnlyWhenSleptOrAdvanced) {
    testing_support::HeadlessEnv env;
    EXPECT_EQ(platform::ClockMs(), 0u);
    platform::SleepMs(33);
    EXPECT_EQ(platform::ClockMs(), 33u);
    platform::AdvanceManualClock(7);
    EXPECT_EQ(platform::ClockMs(), 40u);
}

// No HeadlessEnv here, so real time passes and only an upper bound can be tested.
TEST(Clock, RealClockStartsNearZero) {
    platform::ResetClock();
    EXPECT_LT(platform::ClockMs(), 1000u);
}

TEST(Random, FollowsTheWindowsRuntimeSequence) {
    // The first values of the 32-bit Windows C runtime after srand(1) and
    // srand(12345).
    platform::SeedRand(1);
    const int kSeed1[] = {41, 18467, 6334, 26500, 19169};
    for (int v : kSeed1) EXPECT_EQ(platform::Rand(), v);
    platform::SeedRand(12345);
    const int kSeed12345[] = {7584, 19164, 25795};
    for (int v : kSeed12345) EXPECT_EQ(platform::Rand(), v);
}

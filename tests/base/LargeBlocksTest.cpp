// Large blocks are kept for reuse within a budget, so that a screen's
// pictures neither stay resident in the heap's holes nor fault their pages
// in again at every opening.
#include "base/LargeBlocks.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr size_t kMB = size_t(1) << 20;

#if defined(__SANITIZE_ADDRESS__)
#define VELTRANE_OWN_PAGES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANE_OWN_PAGES 0
#endif
#endif
#ifndef VELTRANE_OWN_PAGES
#define VELTRANE_OWN_PAGES 1
#endif

bool AllZero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

TEST(LargeBlocks, SmallAndLargeBlocksAreAlignedClearedWhenAskedAndWritable) {
    for (size_t bytes :
         {size_t(1), size_t(4000), large_blocks::kOwnPagesFrom - 1, large_blocks::kOwnPagesFrom, 3 * kMB + 7}) {
        SCOPED_TRACE(bytes);
        uint8_t* dirty = large_blocks::Take(bytes, false);
        ASSERT_NE(dirty, nullptr);
        std::memset(dirty, 0xAB, bytes);
        large_blocks::Give(dirty);
        // The same pages come back cleared when asked.
        uint8_t* block = large_blocks::Take(bytes, true);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
        EXPECT_TRUE(AllZero(block, bytes));
        block[bytes - 1] = 1;
        large_blocks::Give(block);
    }
    large_blocks::Give(nullptr);
}

#if VELTRANE_OWN_PAGES
TEST(LargeBlocks, FreedPagesServeTheNextBlocksWholeOrInPiecesAndJoinAgain) {
    const size_t keptBefore = large_blocks::KeptBytes();
    uint8_t* big = large_blocks::Take(8 * kMB, false);
    ASSERT_NE(big, nullptr);
    large_blocks::Give(big);
    EXPECT_GE(large_blocks::KeptBytes(), keptBefore + 8 * kMB);

    // Two smaller blocks are cut from the kept one, not mapped afresh.
    uint8_t* a = large_blocks::Take(3 * kMB, false);
    uint8_t* b = large_blocks::Take(3 * kMB, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a, big);
    EXPECT_GT(b, big);
    EXPECT_LT(b, big + 8 * kMB);
    std::memset(a, 1, 3 * kMB);
    std::memset(b, 2, 3 * kMB);
    large_blocks::Give(b);
    large_blocks::Give(a);

    // Freed apart, the pieces join: the whole size is found again in place.
    uint8_t* again = large_blocks::Take(8 * kMB, false);
    EXPECT_EQ(again, big);
    large_blocks::Give(again);
}

TEST(LargeBlocks, WhatIsKeptStaysWithinTheBudget) {
    std::vector<uint8_t*> blocks;
    for (int i = 0; i < 12; ++i) {
        uint8_t* block = large_blocks::Take(5 * kMB + size_t(i) * 4096, false);
        ASSERT_NE(block, nullptr);
        std::memset(block, i, 5 * kMB);
        blocks.push_back(block);
    }
    for (uint8_t* block : blocks) large_blocks::Give(block);
    EXPECT_LE(large_blocks::KeptBytes(), large_blocks::kKeptBudget);
    EXPECT_GT(large_blocks::KeptBytes(), large_blocks::kKeptBudget / 2);

    // A block larger than the budget is not kept at all.
    uint8_t* huge = large_blocks::Take(large_blocks::kKeptBudget + kMB, true);
    ASSERT_NE(huge, nullptr);
    huge[large_blocks::kKeptBudget] = 1;
    large_blocks::Give(huge);
    EXPECT_LE(large_blocks::KeptBytes(), large_blocks::kKeptBudget);
}

// A forked child (a death test forks the whole program) takes and frees
// blocks past the budget without the parent's releaser thread, and a fork
// while another thread frees does not leave the child locked out.
TEST(LargeBlocks, AForkedChildTakesAndFreesPastTheBudget) {
    // The kept blocks are set up before the thread starts: a fork in the
    // middle of setting them up would leave the child waiting on it.
    large_blocks::Give(large_blocks::Take(3 * kMB, false));
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        while (!stop) {
            large_blocks::Give(large_blocks::Take(3 * kMB, false));
            usleep(20);  // lets the fork take the lock
        }
    });
    for (int round = 0; round < 20; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::vector<uint8_t*> blocks;
            for (int i = 0; i < 12; ++i) blocks.push_back(large_blocks::Take(5 * kMB + size_t(i) * 4096, true));
            for (uint8_t* block : blocks) large_blocks::Give(block);
            _exit(large_blocks::KeptBytes() <= large_blocks::kKeptBudget ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    stop = true;
    churn.join();
}
#endif

}  // namespace

// Spare threads take short work without a thread made for each piece: the
// music stream's refill and the screens' loads ahead run on them.
#include "platform/SpareThreads.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

using platform::SpareThreadRun;

// A thread that has ended a piece of work counts as idle again a moment
// after the run's Join returns.
int IdleSoon(int wanted) {
    for (int i = 0; i < 1000 && platform::IdleSpareThreads() < wanted; ++i) usleep(1000);
    return platform::IdleSpareThreads();
}

// A run ends after its work, Join waits for it, and a thread that has ended
// its work takes the next: no thread is made for it.
TEST(SpareThreadsTest, RunsWorkAndKeepsTheThreadForTheNext) {
    platform::ReserveSpareThreads(1);
    std::set<std::thread::id> threads;
    for (int i = 0; i < 5; ++i) {
        std::atomic<bool> release{false};
        std::thread::id ran;
        SpareThreadRun run([&] {
            while (!release) std::this_thread::yield();
            ran = std::this_thread::get_id();
        });
        EXPECT_TRUE(run.Joinable());
        EXPECT_FALSE(run.Done());
        release = true;
        run.Join();
        EXPECT_FALSE(run.Joinable());
        EXPECT_TRUE(run.Done());
        EXPECT_NE(ran, std::this_thread::get_id());
        threads.insert(ran);
    }
    // Later runs may take any idle spare, but never a fresh one each time.
    EXPECT_LT(threads.size(), 5u);
    EXPECT_GE(IdleSoon(1), 1);
}

// Runs side by side get threads of their own, made when none is idle, and
// the destructor waits for its work as a join does.
TEST(SpareThreadsTest, RunsSideBySideAndTheDestructorJoins) {
    std::atomic<int> started{0}, finished{0};
    {
        std::vector<SpareThreadRun> runs;
        for (int i = 0; i < 6; ++i)
            runs.emplace_back([&] {
                ++started;
                // Every run waits until all have started: they must run at once.
                while (started < 6) std::this_thread::yield();
                ++finished;
            });
    }
    EXPECT_EQ(finished, 6);
    EXPECT_GE(IdleSoon(6), 6);
}

// A forked child (a death test forks the whole program) has none of the
// parent's threads: its work runs on threads of its own.
TEST(SpareThreadsTest, AForkedChildMakesItsOwnThreads) {
    // The parent's spares have been woken before and wait again, which the
    // child must not wait for.
    platform::ReserveSpareThreads(2);
    for (int i = 0; i < 20; ++i) SpareThreadRun([] {}).Join();
    usleep(50 * 1000);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> ran{0};
        for (int i = 0; i < 4; ++i) SpareThreadRun([&] { ++ran; }).Join();
        _exit(ran == 4 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

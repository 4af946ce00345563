// The host's job queue, start rules and save block, over a stand-in library.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "FakeLibrary.h"
#include "script/ScriptHost.h"
#include "support/HeadlessEnv.h"

namespace {

using script_test::FakeLibrary;

// Gives each test a new host over a fake that knows three functions. The host is a global, so it
// is replaced both before and after a test.
class HostQueue : public testing::Test {
protected:
    void SetUp() override {
        g_scriptHost = CScriptHost();
        fake.functions = {"A$", "B$", "C$"};
        // The fake must be in place before Init, which works through the library's exports.
        fake.Install();
        ASSERT_TRUE(g_scriptHost.Init());
    }
    void TearDown() override {
        // Shutdown calls the release and end exports, so it has to run before the fake is removed.
        g_scriptHost.Shutdown();
        FakeLibrary::Remove();
        g_scriptHost = CScriptHost();
    }
    // Pushes kind 1, the kind that starts a function; kinds 0 and 2 are dropped, as a test below
    // shows.
    void PushJob(const char* name) { g_scriptHost.Push(1, name, nullptr, nullptr, nullptr); }

    testing_support::HeadlessEnv env;
    FakeLibrary fake;
};

TEST_F(HostQueue, AJobStartsOnOneStepAndIsSteppedFromTheNext) {
    PushJob("A");
    g_scriptHost.Step();
    // The host adds the '$' to the job's name when it begins the call.
    EXPECT_EQ(fake.begun, std::vector<std::string>{"A$"});
    EXPECT_EQ(fake.steps, 0);
    EXPECT_STREQ(g_scriptHost.current.name, "A");
    EXPECT_EQ(g_scriptHost.current.kind, 1);
    g_scriptHost.Step();
    EXPECT_EQ(fake.steps, 1);
}

TEST_F(HostQueue, AFinishedCallAndTheNextStartInOneStep) {
    PushJob("A");
    PushJob("B");
    g_scriptHost.Step();
    const int a = g_scriptHost.call;
    // True from the library means the call has finished.
    fake.stepResults = {true};
    g_scriptHost.Step();
    EXPECT_EQ(fake.ended, std::vector<int>{a});
    EXPECT_EQ(fake.begun, (std::vector<std::string>{"A$", "B$"}));
    EXPECT_STREQ(g_scriptHost.current.name, "B");
    // Only A was stepped; B has just begun and waits for the next step.
    EXPECT_EQ(fake.steps, 1);
}

TEST_F(HostQueue, JobsThatCannotStartAreDroppedAndTheNextTried) {
    g_scriptHost.Push(0, "A", nullptr, nullptr, nullptr);
    g_scriptHost.Push(2, "A", nullptr, nullptr, nullptr);
    PushJob("missing");
    PushJob("C");
    g_scriptHost.Step();
    // Kinds 0 and 2 are dropped before the library is asked, so "A$" is absent. "missing$" is
    // asked for, gets -1, and C follows within the same step.
    EXPECT_EQ(fake.begun, (std::vector<std::string>{"missing$", "C$"}));
    EXPECT_STREQ(g_scriptHost.current.name, "C");
    EXPECT_TRUE(g_scriptHost.pending.empty());
}

TEST_F(HostQueue, AnInactiveHostLetsJobsWait) {
    g_scriptHost.active = 0;
    PushJob("A");
    g_scriptHost.Step();
    EXPECT_TRUE(fake.begun.empty());
    g_scriptHost.active = 1;
    g_scriptHost.Step();
    EXPECT_EQ(fake.begun, std::vector<std::string>{"A$"});
}

TEST_F(HostQueue, WithoutAScriptNothingStarts) {
    // Unlike an inactive host, which keeps its jobs, a host without a script drops them.
    g_scriptHost.script = -1;
    PushJob("A");
    g_scriptHost.Step();
    EXPECT_TRUE(fake.begun.empty());
    EXPECT_TRUE(g_scriptHost.pending.empty());
}

TEST_F(HostQueue, PushCopiesAndCutsItsTexts) {
    const std::string longName(400, 'n');
    g_scriptHost.Push(1, longName.c_str(), "t1", nullptr, nullptr);
    const ScriptJob& job = g_scriptHost.pending.back();
    // A text keeps at most 255 characters plus its terminator, and a null text is stored as an
    // empty one.
    EXPECT_EQ(std::strlen(job.name), 255u);
    EXPECT_STREQ(job.text1, "t1");
    EXPECT_STREQ(job.text2, "");
}

TEST_F(HostQueue, ClearEndsTheCallAndDropsTheQueue) {
    PushJob("A");
    g_scriptHost.Step();
    PushJob("B");
    g_scriptHost.active = 0;
    g_scriptHost.Clear();
    EXPECT_EQ(g_scriptHost.call, -1);
    EXPECT_EQ(g_scriptHost.current.kind, 0);
    EXPECT_TRUE(g_scriptHost.pending.empty());
    EXPECT_EQ(g_scriptHost.active, 1);
    // Only A had begun, so there is one call to end; B leaves the queue without reaching the
    // library.
    EXPECT_EQ(fake.ended.size(), 1u);
}

TEST_F(HostQueue, ShutdownReleasesTheScriptAndEndsTheLibrary) {
    PushJob("A");
    g_scriptHost.Step();
    g_scriptHost.Shutdown();
    // 7 is the script handle that the fake's LoadScript gave out.
    EXPECT_EQ(fake.released, std::vector<int>{7});
    EXPECT_EQ(fake.endCalls, 1);
    EXPECT_EQ(g_scriptHost.script, -1);
    EXPECT_EQ(g_scriptHost.call, -1);
    g_scriptHost.Shutdown();  // again, as at static destruction: nothing left
    EXPECT_EQ(fake.endCalls, 1);
}

// The block is the active flag (4 bytes), the current job (1028), the pending count (4) and then
// 1028 bytes for each pending job. A job is its kind (4) and four texts of 256. Two pending jobs
// give 4 + 1028 + 4 + 2056 = 3092 bytes.
TEST_F(HostQueue, SaveBlockLayout) {
    PushJob("A");
    g_scriptHost.Step();
    PushJob("B");
    PushJob("C");
    g_scriptHost.active = 0;
    const std::vector<uint8_t> block = g_scriptHost.SaveBlock();
    ASSERT_EQ(block.size(), 4u + 1028u + 4u + 2u * 1028u);
    EXPECT_EQ(block[0], 0);         // active
    EXPECT_EQ(block[4], 1);         // current kind
    EXPECT_EQ(block[8], 'A');       // current name
    EXPECT_EQ(block[4 + 1028], 2);  // count
    // The first pending job starts at 1036, and its name follows the 4 bytes of its kind, at 1040.
    EXPECT_EQ(block[4 + 1028 + 4 + 4], 'B');
    EXPECT_EQ(block[4 + 1028 + 4 + 1028 + 4], 'C');
}

TEST_F(HostQueue, AnIdleSaveRestoresKindZeroWhichTheFirstStepDrops) {
    const std::vector<uint8_t> block = g_scriptHost.SaveBlock();
    ASSERT_TRUE(g_scriptHost.LoadBlock(block.data(), block.size(), nullptr));
    // The current job is restored to the front of the queue even when none was running, here as an
    // entry of kind 0.
    ASSERT_EQ(g_scriptHost.pending.size(), 1u);
    EXPECT_EQ(g_scriptHost.pending.front().kind, 0);
    g_scriptHost.Step();
    EXPECT_TRUE(fake.begun.empty());
    EXPECT_TRUE(g_scriptHost.pending.empty());
}

TEST_F(HostQueue, ALoadRestartsTheSavedJobThenThePendingOnesInOrder) {
    PushJob("A");
    g_scriptHost.Step();
    PushJob("B");
    PushJob("C");
    g_scriptHost.active = 0;
    const std::vector<uint8_t> block = g_scriptHost.SaveBlock();

    g_scriptHost.Clear();
    PushJob("C");
    g_scriptHost.Step();  // something else runs when the load comes
    const int running = g_scriptHost.call;
    // Forgets the earlier starts of A and C, so that the list holds only what the load restarts.
    fake.begun.clear();
    size_t used = 0;
    ASSERT_TRUE(g_scriptHost.LoadBlock(block.data(), block.size(), &used));
    EXPECT_EQ(used, block.size());
    // Loading ends the call that was running.
    EXPECT_EQ(fake.ended.back(), running);
    // The block was saved with active at 0, yet the host is active after the load.
    EXPECT_EQ(g_scriptHost.active, 1);
    ASSERT_EQ(g_scriptHost.pending.size(), 3u);
    for (const char* name : {"A", "B", "C"}) {
        // Assigned anew each round, so results do not pile up. The first step only begins A; the
        // next two each finish a call and begin the following one.
        fake.stepResults = {true};
        g_scriptHost.Step();
        EXPECT_STREQ(g_scriptHost.current.name, name);
    }
    EXPECT_EQ(fake.begun, (std::vector<std::string>{"A$", "B$", "C$"}));
}

// LoadBlock has to check the whole block before it changes anything: the running call and the
// queue must survive each refusal.
TEST_F(HostQueue, BadBlocksFailAndLeaveTheHostAsItWas) {
    PushJob("A");
    PushJob("B");
    g_scriptHost.Step();
    const int running = g_scriptHost.call;
    std::vector<uint8_t> good = g_scriptHost.SaveBlock();

    auto withCount = [&](int32_t count) {
        std::vector<uint8_t> b = good;
        // The count lies at byte 1032, after the active flag and the current job.
        std::memcpy(&b[4 + 1028], &count, 4);
        return b;
    };
    const std::vector<std::vector<uint8_t>> bad = {
        std::vector<uint8_t>(good.begin(), good.begin() + 100),  // cut inside the current job
        withCount(-1), withCount(CScriptHost::kMaxSavedJobs + 1),
        withCount(2),  // one job present, two claimed
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(g_scriptHost.LoadBlock(b.data(), b.size(), nullptr));
        EXPECT_EQ(g_scriptHost.call, running);
        ASSERT_EQ(g_scriptHost.pending.size(), 1u);
        EXPECT_STREQ(g_scriptHost.pending.front().name, "B");
    }
}

TEST_F(HostQueue, StoredNamesAreCutAndTerminated) {
    std::vector<uint8_t> block = g_scriptHost.SaveBlock();
    // Starts at byte 8, past the active flag and the kind, and fills all four texts: 4 * 256 =
    // 1024. The load must put a terminator in the last byte of each, which leaves 255 characters.
    std::memset(&block[4 + 4], 'Z', 1024);  // name and texts without terminators
    ASSERT_TRUE(g_scriptHost.LoadBlock(block.data(), block.size(), nullptr));
    const ScriptJob& job = g_scriptHost.pending.front();
    EXPECT_EQ(std::strlen(job.name), 255u);
    EXPECT_EQ(std::strlen(job.text3), 255u);
}

TEST_F(HostQueue, StateThroughAFile) {
    PushJob("A");
    g_scriptHost.Step();
    PushJob("B");
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(g_scriptHost.WriteState(f));
    // Text placed right behind the state shows whether ReadState stops exactly at the end of its
    // block.
    std::fputs("next block", f);
    std::rewind(f);
    g_scriptHost.Clear();
    ASSERT_TRUE(g_scriptHost.ReadState(f));
    ASSERT_EQ(g_scriptHost.pending.size(), 2u);
    // A was running when the state was written and comes back as the first waiting job, ahead of
    // B.
    EXPECT_STREQ(g_scriptHost.pending[0].name, "A");
    EXPECT_STREQ(g_scriptHost.pending[1].name, "B");
    char rest[16] = {};
    EXPECT_NE(std::fgets(rest, sizeof(rest), f), nullptr);
    EXPECT_STREQ(rest, "next block");         // the block's end is where the next one starts
    EXPECT_FALSE(g_scriptHost.ReadState(f));  // nothing left
    std::fclose(f);
}

TEST_F(HostQueue, ShutdownLeavesNothingForTheNextInit) {
    PushJob("A");
    g_scriptHost.Step();
    PushJob("B");
    g_scriptHost.active = 0;
    g_scriptHost.Shutdown();
    // Shutdown gives up the library, so the fake is installed again for the second Init.
    fake.Install();
    ASSERT_TRUE(g_scriptHost.Init());
    // B was still waiting and active was 0 at the Shutdown; neither may carry over.
    EXPECT_TRUE(g_scriptHost.pending.empty());
    EXPECT_EQ(g_scriptHost.active, 1);
    EXPECT_EQ(g_scriptHost.call, -1);
    EXPECT_EQ(g_scriptHost.current.kind, 0);
}

}  // namespace

// Writes whose flush and rename are left to the writer thread: they return
// before the disk, keep the old file whole until the new one is on it, keep
// their order, are waited for by whoever looks at the file and by the
// program's end, and fail as loudly as before.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/DisplayLoss.h"
#include "platform/Files.h"
#include "support/HeadlessEnv.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Holds every flush of the writer thread until released, noting its path.
std::atomic<bool> g_hold{false};
std::mutex g_syncedMutex;
std::vector<std::string> g_synced;

void HoldingObserver(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(g_syncedMutex);
        g_synced.push_back(path);
    }
    while (g_hold.load()) usleep(1000);
}

// The file's bytes as they are on the file system now, without waiting.
std::vector<uint8_t> RawRead(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

size_t SyncCount() {
    std::lock_guard<std::mutex> lock(g_syncedMutex);
    return g_synced.size();
}

}  // namespace

TEST(DeferredFileSyncs, WritesReturnBeforeTheDiskAndKeepTheirOrder) {
    testing_support::TempFolder dir;
    const std::string path = dir.File("slot.dat");
    ASSERT_TRUE(platform::WriteFileAtomic(path, "old", 3));
    g_synced.clear();
    g_hold = true;
    platform::SetFileSyncObserver(HoldingObserver);
    {
        platform::DeferredFileSyncs deferred;
        // Both return while the first is still held at its flush.
        EXPECT_TRUE(platform::WriteFileAtomic(path, "first", 5));
        EXPECT_TRUE(platform::WriteFileAtomic(path, "second", 6));
    }
    while (SyncCount() == 0) usleep(1000);
    // Until the new file is on the disk the old one stands whole.
    EXPECT_EQ(RawRead(path), Bytes("old"));
    std::thread release([] {
        usleep(50000);
        g_hold = false;
    });
    // A read of the file waits for both and sees the last.
    std::vector<uint8_t> read;
    EXPECT_TRUE(platform::ReadWholeFile(path, &read));
    release.join();
    EXPECT_EQ(read, Bytes("second"));
    EXPECT_TRUE(platform::FinishFileWrites());
    platform::SetFileSyncObserver(nullptr);
    // Each file flushed before its rename, then the folder, one write after
    // the other; no temporary file left.
    ASSERT_EQ(g_synced.size(), 4u);
    EXPECT_TRUE(platform::IsTemporaryNameOf(g_synced[0].substr(dir.path().size() + 1), "slot.dat"));
    EXPECT_EQ(g_synced[1], dir.path());
    EXPECT_TRUE(platform::IsTemporaryNameOf(g_synced[2].substr(dir.path().size() + 1), "slot.dat"));
    EXPECT_NE(g_synced[0], g_synced[2]);
    EXPECT_EQ(g_synced[3], dir.path());
    EXPECT_EQ(platform::ListFiles(dir.path()), (std::vector<std::string>{"slot.dat"}));
}

// A file that stands nowhere until its write is renamed into place: a look
// at its status waits for it rather than find nothing.
TEST(DeferredFileSyncs, ANewFilesStatusWaitsForItsWrite) {
    testing_support::TempFolder dir;
    const std::string path = dir.File("choice.dat");
    g_synced.clear();
    g_hold = true;
    platform::SetFileSyncObserver(HoldingObserver);
    {
        platform::DeferredFileSyncs deferred;
        ASSERT_TRUE(platform::WriteFileAtomic(path, "picked", 6));
    }
    while (SyncCount() == 0) usleep(1000);
    struct stat st;
    EXPECT_NE(lstat(path.c_str(), &st), 0) << "held at its flush, the file is not in place yet";
    std::thread release([] {
        usleep(50000);
        g_hold = false;
    });
    ASSERT_TRUE(platform::StatOf(path, &st));
    release.join();
    EXPECT_EQ(st.st_size, 6);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_TRUE(platform::FinishFileWrites());
    platform::SetFileSyncObserver(nullptr);
    EXPECT_FALSE(platform::StatOf(dir.File("none.dat"), &st));
}

TEST(DeferredFileSyncs, FailuresAreStillTold) {
    testing_support::TempFolder dir;
    const std::string path = dir.File("slot.dat");
    ASSERT_TRUE(platform::WriteFileAtomic(path, "old", 3));
    platform::DeferredFileSyncs deferred;
    // What fails while the bytes are written fails the call, as before.
    platform::SetFileWriteRefusal([](const std::string&) { return true; });
    errno = 0;
    EXPECT_FALSE(platform::WriteFileAtomic(path, "new", 3));
    EXPECT_EQ(errno, EACCES);
    platform::SetFileWriteRefusal(nullptr);
    platform::SetFileWriteStep([](int, const void*, size_t) -> ssize_t { return 0; });
    errno = 0;
    EXPECT_FALSE(platform::WriteFileAtomic(path, "new", 3));
    EXPECT_EQ(errno, ENOSPC);
    platform::SetFileWriteStep(nullptr);
    EXPECT_FALSE(platform::WriteFileAtomic(dir.File("missing/slot.dat"), "new", 3));
    EXPECT_TRUE(platform::FinishFileWrites());
    // A rename that fails on the writer thread is told by the wait.
    ASSERT_TRUE(platform::MakeDirectory(dir.File("folder.dat")));
    EXPECT_TRUE(platform::WriteFileAtomic(dir.File("folder.dat"), "new", 3));
    EXPECT_FALSE(platform::FinishFileWrites());
    EXPECT_TRUE(platform::FinishFileWrites());  // told once
    EXPECT_EQ(testing_support::ReadFile(path), Bytes("old"));
    std::vector<std::string> names = platform::ListFiles(dir.path());
    EXPECT_EQ(names, (std::vector<std::string>{"slot.dat"}));  // no temporary file left
}

// The program ends by exit() or on a lost display while a save is held at
// its flush: the save is finished first.
TEST(DeferredFileSyncs, AWriteInFlightFinishesBeforeTheProgramEnds) {
    for (bool displayLost : {false, true}) {
        SCOPED_TRACE(displayLost);
        testing_support::TempFolder dir;
        const std::string path = dir.File("slot.dat");
        {
            // The parent's writer thread is running when the child is made;
            // the child has none of its own until it writes.
            platform::DeferredFileSyncs deferred;
            ASSERT_TRUE(platform::WriteFileAtomic(path, "old", 3));
        }
        ASSERT_TRUE(platform::FinishFileWrites());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::SetFileSyncObserver([](const std::string&) { usleep(200000); });
            bool queued;
            {
                platform::DeferredFileSyncs deferred;
                queued = platform::WriteFileAtomic(path, "new", 3);
            }
            if (!queued) _exit(3);
            if (displayLost) platform::EndOnLostDisplay("test");
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), displayLost ? platform::kDisplayLostExitCode : 0);
        EXPECT_EQ(testing_support::ReadFile(path), Bytes("new"));
        EXPECT_EQ(platform::ListFiles(dir.path()), (std::vector<std::string>{"slot.dat"}));
    }
}

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Sjis.h"
#include "support/HeadlessEnv.h"

using testing_support::Utf8;

TEST(Files, JoinAndNativePaths) {
    EXPECT_EQ(platform::NativePath("data\\adv\\a.bmp"), "data/adv/a.bmp");
    EXPECT_EQ(platform::JoinGamePath("/opt/game", "save\\config.dat"), "/opt/game/save/config.dat");
    EXPECT_EQ(platform::JoinGamePath("/opt/game/", "\\save"), "/opt/game/save");
}

// The same with and without waiting for the disk.
TEST(Files, AtomicWriteReplacesWholeOrNotAtAll) {
    EXPECT_TRUE(platform::FileWritesSynced());  // the program's default
    for (bool synced : {true, false}) {
        SCOPED_TRACE(synced);
        platform::SetFileWritesSynced(synced);
        testing_support::TempFolder dir;
        std::string path = dir.File("f.dat");
        ASSERT_TRUE(platform::WriteFileAtomic(path, "old", 3));
        ASSERT_TRUE(platform::WriteFileAtomic(path, "newer", 5));
        EXPECT_EQ(testing_support::ReadFile(path), (std::vector<uint8_t>{'n', 'e', 'w', 'e', 'r'}));
        EXPECT_FALSE(platform::FileExists(path + ".tmp"));
        EXPECT_FALSE(platform::WriteFileAtomic(dir.File("missing/f.dat"), "x", 1));
    }
    platform::SetFileWritesSynced(true);
}

std::vector<std::string> g_synced;

TEST(Files, AtomicWriteFlushesTheFileThenItsFolder) {
    testing_support::TempFolder dir;
    g_synced.clear();
    platform::SetFileSyncObserver([](const std::string& path) { g_synced.push_back(path); });
    const bool written = platform::WriteFileAtomic(dir.File("f.dat"), "x", 1);
    platform::SetFileSyncObserver(nullptr);
    ASSERT_TRUE(written);
    // The rename is on the disk only once the folder is flushed after it.
    EXPECT_EQ(g_synced, (std::vector<std::string>{dir.File("f.dat.tmp"), dir.path()}));
}

TEST(Files, AFailedAtomicWriteLeavesErrno) {
    testing_support::TempFolder dir;
    testing_support::WriteFile(dir.File("save"), {1});
    errno = 0;
    EXPECT_FALSE(platform::WriteFileAtomic(dir.File("save/f.dat"), "x", 1));
    EXPECT_EQ(errno, ENOTDIR);
    platform::MakeDirectory(dir.File("f.dat.tmp"));
    errno = 0;
    EXPECT_FALSE(platform::WriteFileAtomic(dir.File("f.dat"), "x", 1));
    EXPECT_EQ(errno, EISDIR);
}

// A write that takes no byte (and reports no error) fails the file instead
// of being tried for ever; the old file stays.
TEST(Files, AWriteThatTakesNothingFails) {
    testing_support::TempFolder dir;
    ASSERT_TRUE(platform::WriteFileAtomic(dir.File("f.dat"), "old", 3));
    platform::SetFileWriteStep([](int, const void*, size_t) -> ssize_t { return 0; });
    errno = 0;
    const bool written = platform::WriteFileAtomic(dir.File("f.dat"), "new", 3);
    const int reason = errno;
    platform::SetFileWriteStep(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(reason, ENOSPC);
    EXPECT_EQ(testing_support::ReadFile(dir.File("f.dat")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(platform::FileExists(dir.File("f.dat.tmp")));
}

TEST(Files, ListFilesNamesThePlainFiles) {
    testing_support::TempFolder dir;
    testing_support::WriteFile(dir.File("a.tmp"), {1});
    platform::MakeDirectory(dir.File("sub"));
    EXPECT_EQ(platform::ListFiles(dir.path()), (std::vector<std::string>{"a.tmp"}));
    EXPECT_TRUE(platform::ListFiles(dir.File("missing")).empty());
}

TEST(Files, FindIgnoringCase) {
    testing_support::TempFolder dir;
    testing_support::WriteFile(dir.File("Data00.PAK"), {1});
    EXPECT_EQ(platform::FindFileNoCase(dir.path(), "data00.pak"), "Data00.PAK");
    EXPECT_EQ(platform::FindFileNoCase(dir.path(), "data01.pak"), "");
}

TEST(KeyValueStore, SetGetDelete) {
    testing_support::HeadlessEnv env;
    platform::SetKeyValueStorePath(env.folder.File("cfg/sub/registry"));
    std::string v;
    EXPECT_FALSE(platform::GetStoredValue("EUDC\\932\\SystemDefaultEUDCFont", &v));
    ASSERT_TRUE(platform::SetStoredValue("EUDC\\932\\SystemDefaultEUDCFont", "/opt/game/TOLVE.TTE"));
    ASSERT_TRUE(platform::SetStoredValue("other", "1"));
    ASSERT_TRUE(platform::GetStoredValue("EUDC\\932\\SystemDefaultEUDCFont", &v));
    EXPECT_EQ(v, "/opt/game/TOLVE.TTE");
    EXPECT_FALSE(platform::SetStoredValue("bad", "two\nlines"));
    ASSERT_TRUE(platform::DeleteStoredValue("EUDC\\932\\SystemDefaultEUDCFont"));
    EXPECT_FALSE(platform::GetStoredValue("EUDC\\932\\SystemDefaultEUDCFont", &v));
    EXPECT_TRUE(platform::GetStoredValue("other", &v));
    EXPECT_TRUE(platform::DeleteStoredValue("never-there"));
}

TEST(Sjis, RoundTripAndUserDefinedRange) {
    const std::string sjis = "ゲーム";  // compiled as Shift-JIS
    EXPECT_EQ(sjis, "\x83\x51\x81\x5b\x83\x80");
    EXPECT_EQ(platform::SjisToUtf8(sjis), Utf8(u8"ゲーム"));
    EXPECT_EQ(platform::Utf8ToSjis(Utf8(u8"ゲーム")), sjis);
    // A user-defined character (F040) converts to the private-use area and back.
    std::string eudc = "\xF0\x40";
    EXPECT_EQ(platform::Utf8ToSjis(platform::SjisToUtf8(eudc)), eudc);
    // A cut sequence does not stop the conversion.
    EXPECT_EQ(platform::SjisToUtf8("A\x83"), "A?");
}

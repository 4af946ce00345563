#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Sjis.h"
#include "support/HeadlessEnv.h"

using testing_support::Utf8;

// Backslashes become slashes, and exactly one slash joins the two parts: "/opt/game/" with "\save"
// has a separator on both sides and still gives "/opt/game/save".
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
        // The second write meets an existing file. Its five bytes differ in length from the three
        // before, so appended or partly kept contents would show.
        ASSERT_TRUE(platform::WriteFileAtomic(path, "newer", 5));
        EXPECT_EQ(testing_support::ReadFile(path), (std::vector<uint8_t>{'n', 'e', 'w', 'e', 'r'}));
        EXPECT_EQ(platform::ListFiles(dir.path()), (std::vector<std::string>{"f.dat"}));  // no temporary left
        EXPECT_FALSE(platform::WriteFileAtomic(dir.File("missing/f.dat"), "x", 1));
    }
    // The setting holds for the whole process; left at false, later tests would see no default
    // flushing.
    platform::SetFileWritesSynced(true);
}

// Paths in the order they were flushed. A global lets the observers be lambdas without captures;
// entries stay from test to test, so each user clears it first.
std::vector<std::string> g_synced;

TEST(Files, AtomicWriteFlushesTheFileThenItsFolder) {
    testing_support::TempFolder dir;
    g_synced.clear();
    platform::SetFileSyncObserver([](const std::string& path) { g_synced.push_back(path); });
    const bool written = platform::WriteFileAtomic(dir.File("f.dat"), "x", 1);
    // Taken off before the assertions, because a failed ASSERT returns from the test and would
    // leave the observer set for the next one.
    platform::SetFileSyncObserver(nullptr);
    ASSERT_TRUE(written);
    // The rename is on the disk only once the folder is flushed after it.
    ASSERT_EQ(g_synced.size(), 2u);
    // Searching backwards from position 0 can match at the very start alone, so 0 means the path
    // begins with the folder and a slash.
    EXPECT_EQ(g_synced[0].rfind(dir.path() + "/", 0), 0u);
    EXPECT_TRUE(platform::IsTemporaryNameOf(g_synced[0].substr(dir.path().size() + 1), "f.dat")) << g_synced[0];
    EXPECT_EQ(g_synced[1], dir.path());
}

// Someone else who can write to the folder cannot make a write of the game
// go where a link points: not through a link at a temporary name foreseen,
// nor through one in the file's own place, which is replaced.
TEST(Files, AtomicWritesNeverGoThroughALink) {
    testing_support::TempFolder dir, elsewhere;
    const std::string target = elsewhere.File("bashrc");
    testing_support::WriteFile(target, {'m', 'i', 'n', 'e'});
    // The first link has the plain temporary name, the second the shape with eight characters in
    // the middle, and the third stands where a finished file goes.
    for (const char* planted : {"f.dat.tmp", "f.dat.00000000.tmp", "g.dat"})
        ASSERT_EQ(symlink(target.c_str(), dir.File(planted).c_str()), 0);
    std::vector<std::string> temporaries;
    g_synced.clear();
    platform::SetFileSyncObserver([](const std::string& path) { g_synced.push_back(path); });
    // The first round replaces the link at g.dat, the later ones a plain file. Three rounds of two
    // writes need six temporary names.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(platform::WriteFileAtomic(dir.File("f.dat"), "new", 3));
        EXPECT_TRUE(platform::WriteFileAtomic(dir.File("g.dat"), "new", 3));
    }
    platform::SetFileSyncObserver(nullptr);
    EXPECT_EQ(testing_support::ReadFile(target), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
    // A rename onto a link replaces the link itself, so g.dat becomes a plain file and the target
    // keeps its bytes.
    EXPECT_FALSE(platform::IsLink(dir.File("g.dat")));
    EXPECT_EQ(testing_support::ReadFile(dir.File("g.dat")), (std::vector<uint8_t>{'n', 'e', 'w'}));
    // Each write takes a name of its own.
    std::vector<std::string> names;
    // The observer also notes the folder after each rename; without those entries six temporary
    // paths remain. Sorting puts equal names side by side, which unique needs to find them.
    for (const std::string& p : g_synced)
        if (p != dir.path()) names.push_back(p);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names.size(), 6u);
}

// Two shapes count: the name with ".tmp", and the name, a dot, eight letters or digits, then
// ".tmp".
TEST(Files, TemporaryNamesAreKnownForWhatTheyHold) {
    EXPECT_TRUE(platform::IsTemporaryNameOf("config.dat.tmp", "config.dat"));  // earlier versions
    EXPECT_TRUE(platform::IsTemporaryNameOf("config.dat.aZ09xY7q.tmp", "config.dat"));
    EXPECT_TRUE(platform::IsTemporaryNameOf(platform::TemporaryNameFor("game.dat", "Ab3dEf9h"), "game.dat"));
    // Each name misses by one thing: no ending at all, seven characters, a dash among the eight,
    // an X for the dot, another file's name, a longer ending.
    for (const char* other : {"config.dat", "config.dat.aZ09xY7.tmp", "config.dat.aZ09-Y7q.tmp", "config.datXaZ09xY7q.tmp",
                              "game.dat.aZ09xY7q.tmp", "config.dat.aZ09xY7q.tmpx"})
        EXPECT_FALSE(platform::IsTemporaryNameOf(other, "config.dat")) << other;
}

// The player's files are read only as plain files in their own place.
TEST(Files, ReadsTakeNoLinkAndNoPipe) {
    testing_support::TempFolder dir;
    testing_support::WriteFile(dir.File("real"), {1, 2});
    ASSERT_EQ(symlink(dir.File("real").c_str(), dir.File("link").c_str()), 0);
    // A plain blocking open of a pipe for reading waits until someone opens it for writing, which
    // nobody does here, so the test would hang.
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::ReadWholeFile(dir.File("real"), &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));
    errno = 0;
    EXPECT_FALSE(platform::ReadWholeFile(dir.File("link"), &bytes));
    EXPECT_EQ(errno, ELOOP);
    // The buffer still held 1 and 2 from the read before, so this shows that a refused read
    // empties it.
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(platform::ReadWholeFile(dir.File("pipe"), &bytes));  // at once, without a writer
    EXPECT_TRUE(platform::IsLink(dir.File("link")));
    EXPECT_FALSE(platform::IsLink(dir.File("real")));
}

TEST(Files, AFailedAtomicWriteLeavesErrno) {
    testing_support::TempFolder dir;
    // A plain file used as a folder in the path below, which the system reports as ENOTDIR.
    testing_support::WriteFile(dir.File("save"), {1});
    errno = 0;
    EXPECT_FALSE(platform::WriteFileAtomic(dir.File("save/f.dat"), "x", 1));
    EXPECT_EQ(errno, ENOTDIR);
    // A folder in the file's place lets the temporary be written and fails the rename. Removing
    // the temporary afterwards must not disturb the EISDIR that the caller reads.
    platform::MakeDirectory(dir.File("f.dat"));
    errno = 0;
    EXPECT_FALSE(platform::WriteFileAtomic(dir.File("f.dat"), "x", 1));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(platform::ListFiles(dir.path()), (std::vector<std::string>{"save"}));  // the temporary went
}

// A write that takes no byte (and reports no error) fails the file instead
// of being tried for ever; the old file stays.
TEST(Files, AWriteThatTakesNothingFails) {
    testing_support::TempFolder dir;
    ASSERT_TRUE(platform::WriteFileAtomic(dir.File("f.dat"), "old", 3));
    platform::SetFileWriteStep([](int, const void*, size_t) -> ssize_t { return 0; });
    errno = 0;
    const bool written = platform::WriteFileAtomic(dir.File("f.dat"), "new", 3);
    // Kept at once, as the calls that follow may set errno themselves.
    const int reason = errno;
    platform::SetFileWriteStep(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(reason, ENOSPC);
    EXPECT_EQ(testing_support::ReadFile(dir.File("f.dat")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(platform::ListFiles(dir.path()), (std::vector<std::string>{"f.dat"}));
}

// Folders are left out, and a folder that does not exist gives an empty list rather than an error.
TEST(Files, ListFilesNamesThePlainFiles) {
    testing_support::TempFolder dir;
    testing_support::WriteFile(dir.File("a.tmp"), {1});
    platform::MakeDirectory(dir.File("sub"));
    EXPECT_EQ(platform::ListFiles(dir.path()), (std::vector<std::string>{"a.tmp"}));
    EXPECT_TRUE(platform::ListFiles(dir.File("missing")).empty());
}

// The answer is the name as spelled on the disk, which a case-sensitive file system needs for
// opening it; no match gives an empty string.
TEST(Files, FindIgnoringCase) {
    testing_support::TempFolder dir;
    testing_support::WriteFile(dir.File("Data00.PAK"), {1});
    EXPECT_EQ(platform::FindFileNoCase(dir.path(), "data00.pak"), "Data00.PAK");
    EXPECT_EQ(platform::FindFileNoCase(dir.path(), "data01.pak"), "");
}

TEST(KeyValueStore, SetGetDelete) {
    testing_support::HeadlessEnv env;
    // The test does not create cfg/sub, so the first stored value depends on the store making its
    // folders.
    platform::SetKeyValueStorePath(env.folder.File("cfg/sub/registry"));
    std::string v;
    EXPECT_FALSE(platform::GetStoredValue("EUDC\\932\\SystemDefaultEUDCFont", &v));
    ASSERT_TRUE(platform::SetStoredValue("EUDC\\932\\SystemDefaultEUDCFont", "/opt/game/TOLVE.TTE"));
    ASSERT_TRUE(platform::SetStoredValue("other", "1"));
    ASSERT_TRUE(platform::GetStoredValue("EUDC\\932\\SystemDefaultEUDCFont", &v));
    EXPECT_EQ(v, "/opt/game/TOLVE.TTE");
    // A value with a line feed is refused.
    EXPECT_FALSE(platform::SetStoredValue("bad", "two\nlines"));
    ASSERT_TRUE(platform::DeleteStoredValue("EUDC\\932\\SystemDefaultEUDCFont"));
    EXPECT_FALSE(platform::GetStoredValue("EUDC\\932\\SystemDefaultEUDCFont", &v));
    EXPECT_TRUE(platform::GetStoredValue("other", &v));
    // Deleting a key that is not there counts as success, so callers need not look first.
    EXPECT_TRUE(platform::DeleteStoredValue("never-there"));
}

TEST(Sjis, RoundTripAndUserDefinedRange) {
    const std::string sjis = "ゲーム";  // compiled as Shift-JIS
    // Pins the encoding of the source literals: three characters of two bytes each. The second one
    // ends in 5b, an ASCII bracket, so conversion has to go by pairs and not by single bytes.
    EXPECT_EQ(sjis, "\x83\x51\x81\x5b\x83\x80");
    EXPECT_EQ(platform::SjisToUtf8(sjis), Utf8(u8"ゲーム"));
    EXPECT_EQ(platform::Utf8ToSjis(Utf8(u8"ゲーム")), sjis);
    // A user-defined character (F040) converts to the private-use area and back.
    std::string eudc = "\xF0\x40";
    EXPECT_EQ(platform::Utf8ToSjis(platform::SjisToUtf8(eudc)), eudc);
    // A cut sequence does not stop the conversion.
    EXPECT_EQ(platform::SjisToUtf8("A\x83"), "A?");
}

/*
 * Small archives are packed, opened through the global g_archiveManager and read back by name, to
 * check how the name index, the packed entries and the loose files on disk work together. Open
 * writes an image under the data folder and passes it to OpenArchive, which adds its names to one
 * sorted index. Read then asks for a path and compares contents, so a test sees which of several
 * candidates was chosen. The manager outlives a single test, so Init sets it up with four slots
 * before a test and Clear empties it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ArchiveTestUtil.h"
#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"
#include "archive/PackArchive.h"
#include "platform/Files.h"

namespace {

using namespace archive_test;

class ArchiveManagerTest : public ::testing::Test {
protected:
    // The data folder has to exist before Open or a test writes files into it.
    void SetUp() override {
        platform::MakeDirectory(env.folder.File("data"));
        g_archiveManager.Init(4);
    }
    void TearDown() override { g_archiveManager.Clear(); }

    // Writes an archive under data\ and opens it (scrambled, with the key).
    void Open(const std::string& name, const std::vector<PackWriterEntry>& entries) {
        testing_support::WriteFile(env.folder.File("data/" + name), Build(entries, true));
        g_archiveManager.OpenArchive(("data\\" + name).c_str(), "testkey1", TRUE);
    }
    // A failed read comes back as "<failed>", which makes a comparison fail with a readable
    // message. The optional ok flag serves tests that expect the failure.
    std::string Read(const char* relative, bool* ok = nullptr) {
        CDataFile file(relative);
        const bool read = g_archiveManager.ReadFile(&file) != 0;
        if (ok) *ok = read;
        return read ? std::string(file.data, file.data + file.size) : std::string("<failed>");
    }
    // Walks the index from its head in link order, so a test can check the sorting as well as
    // which names are present.
    std::vector<std::string> IndexNames() const {
        std::vector<std::string> names;
        for (LinkNode* n = g_archiveManager.Index().Head(); n; n = n->next)
            names.push_back(n->Owner<ArchiveEntry>()->name);
        return names;
    }

    testing_support::HeadlessEnv env;
};

TEST_F(ArchiveManagerTest, LookupIgnoresDirectoriesAndCase) {
    Open("a.pak", {{"bg\\ev001.bmp", PACK_LZSS, Bytes("picture")}, {"Text/Readme.TXT", PACK_DES_RLE, Bytes("notes")}});
    // Both sides lose their folder and their case: the entry bg\ev001.bmp and the request
    // data\adv\EV001.BMP meet at ev001.bmp.
    EXPECT_EQ("picture", Read("data\\adv\\EV001.BMP"));
    EXPECT_EQ("picture", Read("ev001.bmp"));
    EXPECT_EQ("notes", Read("data\\readme.txt"));
    EXPECT_EQ(g_archiveManager.FindEntry("x\\EV001.bmp"), g_archiveManager.FindEntry("ev001.BMP"));
}

TEST_F(ArchiveManagerTest, ArchiveEntriesComeBeforeLooseFiles) {
    testing_support::WriteFile(env.folder.File("data/table.csv"), Bytes("loose"));
    testing_support::WriteFile(env.folder.File("data/copyright.dat"), Bytes("loose copyright"));
    Open("a.pak",
         {{"table.csv", PACK_PLAIN, Bytes("packed")}, {"copyright.dat", PACK_PLAIN, Bytes("packed copyright")}});
    EXPECT_EQ("packed", Read("data\\table.csv"));
    EXPECT_EQ(nullptr, g_archiveManager.FindEntry("copyright.dat"));
    EXPECT_EQ("loose copyright", Read("data\\copyright.dat"));
}

TEST_F(ArchiveManagerTest, LooseFilesStayInsideTheProgramFolder) {
    platform::MakeDirectory(env.folder.File("data/Adv"));
    testing_support::WriteFile(env.folder.File("data/Adv/Ev002.Bmp"), Bytes("loose picture"));
    testing_support::WriteFile(env.folder.File("secret.txt"), Bytes("secret"));
    // Loose paths match without regard to case in folder and file names. The next line shows that
    // forward slashes, a "." step and a doubled slash are accepted too.
    EXPECT_EQ("loose picture", Read("DATA\\adv\\EV002.bmp"));
    EXPECT_EQ("loose picture", Read("data/./adv//ev002.bmp"));

    const std::string outside = env.folder.File("secret.txt");
    // These are a step up from inside data, a step up from the program folder, a rooted path, a
    // drive path and an empty path.
    const char* refused[] = {"data\\..\\secret.txt", "..\\secret.txt", "\\secret.txt", "c:\\secret.txt", ""};
    for (const char* path : refused) {
        bool ok = true;
        Read(path, &ok);
        EXPECT_FALSE(ok) << path;
    }
    // The same file reads by its plain relative path, so the refusals above come from the form of
    // the path and not from a missing file.
    EXPECT_EQ("secret", Read("secret.txt"));
    // Older traces are dropped so that the message checked below can come only from the missing
    // file.
    env.traces.clear();
    bool ok = true;
    Read("data\\missing.bmp", &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(env.Traced("ファイルの読み込みに失敗しました.(" + env.programFolder() + "\\data\\missing.bmp)"));
}

TEST_F(ArchiveManagerTest, IndexIsSortedAndFindsEveryName) {
    // Names in an order that exercises the head insert, the tail append
    // and the bisection in between, spread over two archives.
    std::vector<std::string> names = {"m.bin", "a.bin", "z.bin", "c.bin", "x.bin", "b.bin", "n.bin", "0.bin", "mm.bin",
                                      "y.bin", "d.bin", "k.bin", "e.bin", "w.bin", "f.bin",
                                      // names that agree in their first eight bytes or more
                                      "longname_b.bin", "longname", "longname_a.bin", "longnam", "longname_a.bim"};
    std::vector<PackWriterEntry> first, second;
    // Names alternate between the two archives, so the second one has to be merged in between
    // entries that are already indexed.
    for (size_t i = 0; i < names.size(); ++i) {
        (i % 2 ? second : first).push_back({"dir\\" + names[i], PACK_PLAIN, Bytes(names[i])});
    }
    Open("a.pak", first);
    Open("b.pak", second);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    // The index must follow plain byte order, as std::sort does: "0.bin" comes before the letters,
    // and "longnam" before "longname" because a prefix sorts first.
    EXPECT_EQ(sorted, IndexNames());
    for (const std::string& n : names) EXPECT_EQ(n, Read(n.c_str())) << n;
    // The absent names probe the edges of the search: "" and "!.bin" sort before the first entry,
    // "zz.bin" after the last, and the others are near misses, cut short or one character too
    // long.
    for (const char* absent : {"aa.bin", "zz.bin", "", "!.bin", "m.bi", "c.binx", "longname_", "longname_a.bin0"}) {
        EXPECT_EQ(nullptr, g_archiveManager.FindEntry(absent)) << absent;
    }
}

// Equal lower-cased names: the entry indexed first wins, the later one is
// not indexed, whether it comes from the same archive or from another.
TEST_F(ArchiveManagerTest, DuplicateNamesKeepTheFirstEntry) {
    Open("a.pak", {{"b.txt", PACK_PLAIN, Bytes("first b")},
                   {"d.txt", PACK_PLAIN, Bytes("first d")},
                   {"x\\B.TXT", PACK_PLAIN, Bytes("second b")},
                   {"a.txt", PACK_PLAIN, Bytes("a")}});
    Open("b.pak", {{"D.txt", PACK_PLAIN, Bytes("other d")},
                   {"b.txt", PACK_PLAIN, Bytes("other b")},
                   {"c.txt", PACK_PLAIN, Bytes("c")}});
    // Seven entries were packed but four names remain. x\B.TXT collides with b.txt once its folder
    // and case are gone.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}), IndexNames());
    EXPECT_EQ("first b", Read("b.txt"));
    EXPECT_EQ("first d", Read("d.txt"));
}

TEST_F(ArchiveManagerTest, SlotsAndBadArchives) {
    testing_support::WriteFile(env.folder.File("data/bad.pak"), Bytes("not an archive at all"));
    // A file that is no archive and a file that does not exist must not use up a slot, or the four
    // good archives below would not fit.
    g_archiveManager.OpenArchive("data\\bad.pak", "testkey1", TRUE);
    g_archiveManager.OpenArchive("data\\none.pak", "testkey1", TRUE);
    EXPECT_EQ(0, g_archiveManager.GetOpenedCount());
    for (int i = 0; i < 4; ++i)
        Open("p" + std::to_string(i) + ".pak", {{"f" + std::to_string(i), PACK_PLAIN, Bytes("x")}});
    EXPECT_EQ(4, g_archiveManager.GetOpenedCount());
    // With the four slots taken, a fifth archive changes nothing: the count stays at 4 and its
    // entry is not indexed.
    Open("p4.pak", {{"f4", PACK_PLAIN, Bytes("x")}});
    EXPECT_EQ(4, g_archiveManager.GetOpenedCount());
    EXPECT_EQ(nullptr, g_archiveManager.FindEntry("f4"));
    EXPECT_NE(nullptr, g_archiveManager.GetArchive(3));
    // Valid slot numbers run from 0 to 3; one past the end and a negative number both give null.
    EXPECT_EQ(nullptr, g_archiveManager.GetArchive(4));
    EXPECT_EQ(nullptr, g_archiveManager.GetArchive(-1));
}

// A key of other than 8 characters keeps no key: enciphered entries fail,
// the others read.
TEST_F(ArchiveManagerTest, ArchiveWithoutAKey) {
    // Build enciphers with the proper key, so the failure below comes from the rejected key and
    // not from damaged data.
    testing_support::WriteFile(
        env.folder.File("data/a.pak"),
        Build({{"des.txt", PACK_DES_PLAIN, Bytes("secret")}, {"plain.txt", PACK_RLE, Bytes("open")}}, true));
    g_archiveManager.OpenArchive("data\\a.pak", "short", TRUE);
    EXPECT_EQ("open", Read("plain.txt"));
    bool ok = true;
    Read("des.txt", &ok);
    EXPECT_FALSE(ok);
}

}  // namespace

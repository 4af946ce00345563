#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"
#include "archive/GameData.h"
#include "archive/PackArchive.h"
#include "platform/Files.h"
#include "support/HeadlessEnv.h"

namespace {

// The start-up sequence of the game over the demo data the build made:
// the archive manager with four slots, the first archive from the program
// folder with its key, then the six tables.
class DemoData : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MakeDirectory(env.folder.File("data"));
        for (const char* name : {"data00.pak", "data01.pak"}) {
            std::filesystem::copy_file(std::string(VELTRANE_TEST_DATA_DIR) + "/" + name,
                                       env.folder.File("data/") + name);
        }
        g_archiveManager.Init(4);
        g_archiveManager.OpenArchive("data\\data00.pak", VELTRANE_TEST_KEY_DATA00, TRUE);
    }
    void TearDown() override {
        tables.Clear();
        g_archiveManager.Clear();
    }
    testing_support::HeadlessEnv env;
    CGameData tables;
};

TEST_F(DemoData, TablesLoadWithEveryRowTheGameReads) {
    ASSERT_EQ(1, g_archiveManager.GetOpenedCount());
    tables.Load();
    ASSERT_GE(tables.magic.size(), 150u);
    for (int i = 0; i < 150; ++i) EXPECT_EQ(i, tables.Magic(i)->v[0]);
    ASSERT_GE(tables.animations.size(), 53u * 12u);
    for (int i = 0; i < 53 * 12; ++i) {
        EXPECT_EQ(i, tables.Animation(i)->id);
        EXPECT_NE('\0', tables.Animation(i)->name[0]);
    }
    EXPECT_GE(tables.training.size(), 25u);
    EXPECT_GE(tables.items.size(), 60u);
    EXPECT_GE(tables.attributes.size(), 150u);
    EXPECT_GE(tables.compose.size(), 5u * 23u);
    // Shift-JIS text: the magic type words were recognised and the names are
    // double-byte text.
    EXPECT_EQ(MAGIC_HEAL, tables.Magic(1)->v[26]);
    EXPECT_STREQ("魔法00", tables.Magic(0)->Name());
    // Every item effect is a keyword or none.
    for (const ItemRow& row : tables.items) {
        EXPECT_TRUE(row.v[3] >= 0 && row.v[3] < kItemEffectCount);
        EXPECT_TRUE(row.v[4] >= -1 && row.v[4] < kItemEffectCount);
    }
}

TEST_F(DemoData, SecondArchiveOpensWithItsKey) {
    g_archiveManager.OpenArchive("data\\data01.pak", VELTRANE_TEST_KEY_DATA01, TRUE);
    ASSERT_EQ(2, g_archiveManager.GetOpenedCount());
    CDataFile note("data\\demo.txt");
    ASSERT_TRUE(g_archiveManager.ReadFile(&note));
    EXPECT_NE(0u, note.size);
}

}  // namespace

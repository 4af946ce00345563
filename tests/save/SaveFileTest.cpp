#include <gtest/gtest.h>

#include <cstring>

#include "adv/AdvScene.h"
#include "app/GameSystem.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "save/SaveData.h"
#include "script/ScriptHost.h"
#include "support/HeadlessEnv.h"

namespace {

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = env.OpenWindow();
        g_game.Init(hwnd, 800, 600);
    }
    void TearDown() override { g_game.Shutdown(); }
    std::vector<uint8_t> File(int slot) { return testing_support::ReadFile(CSaveData::GetSlotPath(slot)); }
    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
    CSaveData& sd = g_game.saveData;
};

TEST_F(SaveFileTest, GoldenSizesAndOffsets) {
    for (int i = 0; i < 3; ++i) sd.AddLogEntry(LogEntry{i, 0, "x"});
    g_scriptHost.Push(1, "fS0000020", "", "", "");
    g_scriptHost.Push(1, "fS0000030", "", "", "");
    std::strcpy(g_advScene.saveTitle, "title");
    ASSERT_TRUE(sd.Save(3));
    const std::vector<uint8_t> f = File(3);
    EXPECT_EQ(f.size(), 31140u + 264u * 3 + 1028u * g_scriptHost.pending.size());
    EXPECT_EQ(std::memcmp(f.data(), "011", 4), 0);
    EXPECT_EQ(std::memcmp(f.data() + 32, "title", 6), 0);
    EXPECT_EQ(f[10884], 3);  // the log count
    EXPECT_EQ(f[10888], 0);  // the first entry's name-plate cell
    EXPECT_EQ(f[10888 + 264], 1);
}

TEST_F(SaveFileTest, RoundTripOfAPopulatedState) {
    sd.characters[4].baseStats[STAT_MG] = 321;
    sd.SetFlag(3199, TRUE);
    sd.registers[1999] = -7;
    sd.itemStock[27] = 5;
    sd.carryMasks[2] = 0x80000001u;
    sd.AddLogEntry(LogEntry{2, 1, "line"});
    g_advScene.namePlate = 3;
    std::strcpy(g_advScene.rawMessage, "saved message");
    ASSERT_TRUE(sd.Save(5));
    EXPECT_EQ(sd.lastUserSlot, 5);
    sd.ResetForNewGame(0);
    ASSERT_TRUE(sd.Load(5));
    EXPECT_EQ(sd.characters[4].baseStats[STAT_MG], 321);
    EXPECT_EQ(sd.TestFlag(3199), 1);
    EXPECT_EQ(sd.registers[1999], -7);
    EXPECT_EQ(sd.itemStock[27], 5);
    EXPECT_EQ(sd.carryMasks[2], 0x80000001u);
    ASSERT_EQ(sd.log.size(), 1u);
    EXPECT_STREQ(sd.log[0].text, "line");
    EXPECT_EQ(g_game.loadReplay, 1);
    EXPECT_STREQ(g_advScene.restore.message, "saved message");
    EXPECT_EQ(g_advScene.namePlate, 3);
    EXPECT_EQ(platform::GetProfileInt(LatestSlotFilePath(), "latest", "user", -9), 5);
}

TEST_F(SaveFileTest, TitlesAreCutToWholeCharacters) {
    struct Case {
        std::string title, stored;
    };
    const Case cases[] = {
        {std::string(40, 'a'), std::string(30, 'a')},
        {"あいうえおかきくけこさしすせそたち", "あいうえおかきくけこさしすせそ"},
        {"a" + std::string("あいうえおかきくけこさしすせそ"), "aあいうえおかきくけこさしすせ"},  // 29 bytes
    };
    for (const Case& c : cases) {
        char out[31];
        CSaveData::CutTitle(c.title.c_str(), out);
        EXPECT_EQ(std::string(out), c.stored);
    }
}

TEST_F(SaveFileTest, BadFilesChangeNothing) {
    sd.registers[10] = 42;
    ASSERT_TRUE(sd.Save(7));
    const std::vector<uint8_t> good = File(7);
    sd.registers[10] = 1;
    std::vector<std::vector<uint8_t>> bad;
    for (size_t cut : {size_t{0}, size_t{3}, size_t{50}, size_t{10884}, size_t{20000}, good.size() - 1})
        bad.emplace_back(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
    std::vector<uint8_t> version = good;
    version[1] = '2';
    bad.push_back(version);
    std::vector<uint8_t> count = good;
    count[10884] = 0xFF;
    count[10887] = 0x7F;  // a huge log count
    bad.push_back(count);
    for (const auto& b : bad) {
        SCOPED_TRACE(b.size());
        testing_support::WriteFile(CSaveData::GetSlotPath(8), b);
        testing_support::WriteFile(CSaveData::GetSlotPath(kChoiceSlot), {1});
        EXPECT_FALSE(sd.Load(8));
        EXPECT_EQ(sd.registers[10], 1);
        EXPECT_EQ(g_game.loadReplay, 0);
        EXPECT_FALSE(platform::FileExists(CSaveData::GetSlotPath(kChoiceSlot)));  // deleted all the same
    }
    EXPECT_TRUE(env.Traced("セーブデータのバージョンが違います.11 :: 21"));
    SaveHeader h;
    testing_support::WriteFile(CSaveData::GetSlotPath(8), version);
    EXPECT_FALSE(CSaveData::ReadHeader(8, &h));
    EXPECT_STREQ(h.title, "SAVEDATA Version Error.");
}

TEST_F(SaveFileTest, LogCapAndClearedSaves) {
    for (int i = 0; i < 70; ++i) sd.log.push_back(LogEntry{i, 0, "m"});  // as an older file might hold
    sd.clearKind = 1;
    sd.itemStock[1] = 9;
    ASSERT_TRUE(sd.Save(9));
    SaveHeader h;
    ASSERT_TRUE(CSaveData::ReadHeader(9, &h));
    EXPECT_STREQ(h.title, "クリアーデータ");
    EXPECT_EQ(h.clearKind, 1);
    ASSERT_TRUE(sd.Load(9));
    EXPECT_EQ(g_game.loadReplay, 0);  // a cleared save starts a new playthrough
    EXPECT_EQ(sd.clearKind, 0);
    EXPECT_EQ(sd.itemStock[1], 9);   // carried over
    EXPECT_TRUE(sd.log.empty());     // the new game's log
    ASSERT_FALSE(g_scriptHost.pending.empty());
    EXPECT_STREQ(g_scriptHost.pending.back().name, "fS0000010");

    sd.clearKind = 0;
    for (int i = 0; i < 70; ++i) sd.log.push_back(LogEntry{i, 0, "m"});
    ASSERT_TRUE(sd.Save(10));
    ASSERT_TRUE(sd.Load(10));
    ASSERT_EQ(sd.log.size(), 60u);
    EXPECT_EQ(sd.log.front().namePlateCell, 10);
}

TEST_F(SaveFileTest, QuickSlotsKeepTheUserSlotAndAFailedWriteKeepsTheOldSave) {
    sd.lastUserSlot = -1;
    ASSERT_TRUE(sd.Save(kQuickSlot));
    EXPECT_EQ(sd.lastUserSlot, -1);
    EXPECT_EQ(platform::GetProfileInt(LatestSlotFilePath(), "latest", "user", 5), -1);
    const std::vector<uint8_t> before = File(kQuickSlot);
    // The temporary file cannot be made: the save fails, the old one stays.
    platform::MakeDirectory(CSaveData::GetSlotPath(kQuickSlot) + ".tmp");
    sd.registers[0] = 99;
    EXPECT_FALSE(sd.Save(kQuickSlot));
    EXPECT_EQ(File(kQuickSlot), before);
}

TEST_F(SaveFileTest, CommentReplacesTheTitleOfAnExistingSave) {
    ASSERT_TRUE(sd.Save(11));
    ASSERT_TRUE(CSaveData::SetComment(11, "コメント"));
    SaveHeader h;
    ASSERT_TRUE(CSaveData::ReadHeader(11, &h));
    EXPECT_STREQ(h.title, "コメント");
    testing_support::WriteFile(CSaveData::GetSlotPath(12), {'0', '1', '1', 0});
    EXPECT_FALSE(CSaveData::SetComment(12, "x"));  // too short to be a save
    EXPECT_FALSE(CSaveData::SetComment(13, "x"));  // no file
}

}  // namespace

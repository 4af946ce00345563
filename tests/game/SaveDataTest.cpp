/*
 * Covers the save record in memory (flags, registers, log, characters, stats) and the tidying that
 * Init does in the save folder. sd refers to g_game's own record, so contents carry over from test
 * to test and a test must set or reset the fields it checks. Those about files first write them
 * into the temporary folder, then call Init and look at what was read and what is left. The Stats
 * tests need no folder; TotalStats reads the same global record.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "support/HeadlessEnv.h"

namespace {

class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_game.programFolder = env.programFolder();
        platform::MakeDirectory(env.folder.File("save"));
    }
    testing_support::HeadlessEnv env;
    CSaveData& sd = g_game.saveData;
};

TEST_F(SaveDataTest, FlagBitsAndRefusedNumbers) {
    struct Case {
        int flag, word;
        uint32_t bit;
    };
    // A flag lives in word flag / 32 at bit flag % 32: 31 is the top bit of word 0, 32 the lowest
    // of word 1, and 3199 the top bit of word 99, the last.
    for (Case c : {Case{0, 0, 1u}, Case{31, 0, 1u << 31}, Case{32, 1, 1u}, Case{3199, 99, 1u << 31}}) {
        // Cleared for each case, so comparing the whole word also shows that no other bit in it
        // was touched.
        std::memset(sd.flags, 0, sizeof(sd.flags));
        sd.SetFlag(c.flag, TRUE);
        EXPECT_EQ(sd.flags[c.word], c.bit) << c.flag;
        EXPECT_EQ(sd.TestFlag(c.flag), 1);
        sd.SetFlag(c.flag, FALSE);
        EXPECT_EQ(sd.TestFlag(c.flag), 0);
    }
    // The first number past the end and the first below zero. Both are refused with a trace, and
    // reading outside the range gives 0.
    sd.SetFlag(3200, TRUE);
    sd.SetFlag(-1, TRUE);
    EXPECT_EQ(sd.TestFlag(3200), 0);
    sd.SetRegister(2000, 5);
    EXPECT_EQ(sd.GetRegister(-1), 0);
    EXPECT_TRUE(env.Traced("flag 3200 out of range"));
    EXPECT_TRUE(env.Traced("register 2000 out of range"));
}

TEST_F(SaveDataTest, LogKeepsTheNewestSixty) {
    // One more than the log holds, so message 0 falls out and 1 becomes the oldest. Whatever the
    // log held before is pushed out as well.
    for (int i = 0; i < 61; ++i) {
        LogEntry e{};
        e.namePlateCell = i;
        std::snprintf(e.text, sizeof(e.text), "message %d", i);
        sd.AddLogEntry(e);
    }
    ASSERT_EQ(sd.log.size(), 60u);
    EXPECT_EQ(sd.log.front().namePlateCell, 1);
    EXPECT_STREQ(sd.log.back().text, "message 60");
}

TEST_F(SaveDataTest, NewGameFromAClearKeepsWhatCarriesOver) {
    sd.Init();
    sd.itemStock[3] = 7;
    // Register 200 is one that carries over and register 5 one that does not; both are set so that
    // the reset has to tell them apart.
    sd.registers[200] = 2;
    sd.registers[5] = 9;
    sd.trainingTotals[1][2] = 4;
    sd.characters[1].learnedMask |= 1u << 20;
    sd.clearCount = 3;
    sd.SetFlag(10, TRUE);
    sd.log.push_back(LogEntry{});
    // 1 starts the new game from a clear; the 0 further down starts from nothing and drops even
    // what had carried over.
    sd.ResetForNewGame(1);
    EXPECT_EQ(sd.itemStock[3], 7);
    EXPECT_EQ(sd.registers[200], 2);
    EXPECT_EQ(sd.registers[5], 0);
    EXPECT_EQ(sd.trainingTotals[1][2], 4);
    // What the character had learned turns into its carry mask. Bit 20 is the one added above; 12
    // and 13 were not set by this test.
    EXPECT_EQ(sd.carryMasks[1], (1u << 12) | (1u << 13) | (1u << 20));
    EXPECT_EQ(sd.clearCount, 3);
    EXPECT_EQ(sd.TestFlag(10), 0);
    EXPECT_TRUE(sd.log.empty());

    sd.ResetForNewGame(0);
    EXPECT_EQ(sd.itemStock[3], 0);
    EXPECT_EQ(sd.registers[200], 0);
    EXPECT_EQ(sd.carryMasks[1], 0u);
    EXPECT_EQ(sd.clearCount, 0);
}

TEST_F(SaveDataTest, InitialCharacters) {
    sd.ResetForNewGame(0);
    const CharacterRecord& c6 = sd.characters[6];
    EXPECT_EQ(c6.baseStats[STAT_HP], 402);
    EXPECT_EQ(c6.baseStats[STAT_HP_MAX], 402);
    EXPECT_EQ(c6.baseStats[STAT_MP_MAX], 329);
    EXPECT_EQ(c6.baseStats[STAT_ST], 0);
    EXPECT_EQ(c6.equippedItem, -1);
    const int32_t slots[6] = {4, 5, 32, 12, 14, -1};
    // Compares the six slots as one block, so their order counts and the array must stay int32_t.
    EXPECT_EQ(std::memcmp(c6.magicSlots, slots, sizeof(slots)), 0);
    EXPECT_EQ(c6.upgradedMask, (1u << 1) | (1u << 3) | (1u << 7) | (1u << 8) | (1u << 15));
    EXPECT_STREQ(sd.characters[11].name, sd.characters[12].name);
    EXPECT_EQ(sd.formation[10].column, 1);
    EXPECT_EQ(sd.formation[10].row, 0);  // 10 mod 9 = 1
    EXPECT_EQ(sd.formation[12].column, 0);
    // 12 mod 9 = 3, which is column 3 mod 3 = 0 and row 3 / 3 = 1.
    EXPECT_EQ(sd.formation[12].row, 1);
    EXPECT_EQ(sd.trainingSchedule[7], 2);
}

TEST_F(SaveDataTest, InitReadsTheLatestSlotsAndDeletesTheTemporarySaves) {
    platform::WriteProfileString(LatestSlotFilePath(), "latest", "user", "12");
    platform::WriteProfileString(LatestSlotFilePath(), "latest", "auto", "-1");
    // Slots 111 and 112 are the temporary ones that Init deletes; 110, right beside them, must
    // stay.
    testing_support::WriteFile(SaveSlotFilePath(111), {1});
    testing_support::WriteFile(SaveSlotFilePath(112), {1});
    testing_support::WriteFile(SaveSlotFilePath(110), {1});
    sd.Init();
    EXPECT_EQ(sd.lastUserSlot, 12);
    EXPECT_EQ(sd.autoSlot, -1);
    // No quick entry was written, and a missing one reads as -1, just as the written -1 does for
    // auto.
    EXPECT_EQ(sd.quickSlot, -1);
    EXPECT_FALSE(platform::FileExists(SaveSlotFilePath(111)));
    EXPECT_FALSE(platform::FileExists(SaveSlotFilePath(112)));
    EXPECT_TRUE(platform::FileExists(SaveSlotFilePath(110)));
}

TEST_F(SaveDataTest, LatestSlotsThatNameNoSlotReadAsMissing) {
    struct Case {
        const char* user;
        int32_t read;
    };
    // A user slot is good from 0 to 99; 100 and -2 are the nearest numbers outside that could be
    // taken for slots. The long ones do not fit 32 bits and must not be cut down to something that
    // does.
    const Case cases[] = {
        {"99999999999999", -1}, {"-99999999999999", -1}, {"100", -1}, {"-2", -1}, {"99", 99}, {"0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        platform::WriteProfileString(LatestSlotFilePath(), "latest", "user", c.user);
        platform::WriteProfileString(LatestSlotFilePath(), "latest", "quick", "4294967406");  // 110 after a wrap
        sd.Init();
        EXPECT_EQ(sd.lastUserSlot, c.read);
        EXPECT_EQ(sd.quickSlot, -1);
    }
}

TEST_F(SaveDataTest, InitRemovesWhatCutWritesLeftBehind) {
    // Two forms are removed: a save file's name with .tmp added, and the same with eight letters
    // or digits in between.
    const std::vector<std::string> leftOvers = {"savedata000.dat.tmp",     "savedata110.dat.tmp",
                                                "tn037.bmp.tmp",           "game.dat.tmp",
                                                "config.dat.tmp",          "latest.dat.tmp",
                                                "savedata004.dat.Ab3dEf9h.tmp", "tn112.bmp.x0x0x0x0.tmp",
                                                "config.dat.ZZZZZZZZ.tmp", "game.dat.q1w2e3r4.tmp"};
    // These come close but do not match: a name that is not the game's, a slot with two digits
    // where three are needed, four characters where there should be eight, and the finished files
    // themselves.
    const std::vector<std::string> kept = {"savedata000.dat", "notes.tmp", "savedata12.dat.tmp", "game.dat",
                                           "notes.txt.Ab3dEf9h.tmp", "config.dat.Ab3d.tmp"};
    for (const auto* names : {&leftOvers, &kept})
        for (const std::string& name : *names) testing_support::WriteFile(env.folder.File("save/" + name), {1});
    // A link of a temporary's name goes, and what it names stays.
    testing_support::TempFolder elsewhere;
    testing_support::WriteFile(elsewhere.File("theirs"), {7});
    const std::string link = env.folder.File("save/latest.dat.Kq8Lm3Zt.tmp");
    ASSERT_EQ(symlink(elsewhere.File("theirs").c_str(), link.c_str()), 0);
    sd.Init();
    // Asks about the link itself, and the next line about its target: removing the one must not
    // touch the other.
    EXPECT_FALSE(platform::IsLink(link));
    EXPECT_EQ(testing_support::ReadFile(elsewhere.File("theirs")), (std::vector<uint8_t>{7}));
    for (const std::string& name : leftOvers)
        EXPECT_FALSE(platform::FileExists(env.folder.File("save/" + name))) << name;
    for (const std::string& name : kept) EXPECT_TRUE(platform::FileExists(env.folder.File("save/" + name))) << name;
}

// Sums that leave the range stop at its ends: INT32_MAX + 1 stays INT32_MAX and INT32_MIN - 1
// stays INT32_MIN. 899 + 899 gives 1798, since the limit of 899 is applied by ClampStats and not
// here.
TEST(Stats, AddStatsHoldsSumsWithinInt32) {
    const int32_t a[9] = {INT32_MAX, INT32_MIN, 899, -899, INT32_MAX, 0, 1, 2, 3};
    const int32_t b[9] = {1, -1, 899, -899, INT32_MAX, 0, 1, 2, 3};
    int32_t out[9];
    AddStats(out, a, b);
    EXPECT_EQ(std::vector<int32_t>(out, out + 9),
              (std::vector<int32_t>{INT32_MAX, INT32_MIN, 1798, -1798, INT32_MAX, 0, 2, 4, 6}));
}

TEST(Stats, ClampAndTotals) {
    int32_t s[9] = {950, 950, 950, 950, 950, 950, 950, 950, -3};
    ClampStats(s);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s[i], 899);
    EXPECT_EQ(s[8], 0);
    // Values already within 0..899, both ends included, must come out unchanged.
    int32_t k[9] = {1, 2, 3, 899, 0, 5, 6, 7, 8};
    int32_t copy[9];
    std::memcpy(copy, k, sizeof(k));
    ClampStats(k);
    EXPECT_EQ(std::memcmp(k, copy, sizeof(k)), 0);
    // The total is base plus equipment, 40 + 5. Only this stat is checked, because the others hold
    // whatever the global record has.
    g_game.saveData.characters[2].baseStats[STAT_MG] = 40;
    g_game.saveData.characters[2].equipmentBonus[STAT_MG] = 5;
    int32_t total[9];
    TotalStats(total, 2);
    EXPECT_EQ(total[STAT_MG], 45);
}

}  // namespace

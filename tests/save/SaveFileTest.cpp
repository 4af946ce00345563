/*
 * Checks CSaveData's slot files by writing real ones and reading them back. A typical test sets
 * fields of the save data, the scene or the script queue, calls Save, and then loads the file as
 * it is or with bytes changed at fixed offsets; after Load it compares the live fields, the queue
 * and g_game.loadReplay with what the file held. Live state and file meet in the globals g_game,
 * g_scriptHost and g_advScene, so a value has to be changed between Save and Load before a check
 * can prove that it came from the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/AdvSaveBlock.h"
#include "adv/AdvScene.h"
#include "battle/Battle.h"
#include "battle/BattleFxPool.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "save/SaveFileBytes.h"
#include "script/ScriptHost.h"
#include "support/HeadlessEnv.h"

namespace {

using save_bytes::Get;
using save_bytes::Put;
using save_bytes::StateNumberOffsets;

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

// Pins the layout to literal numbers, so a field that grows or moves fails here even if Save and
// Load still agree with each other.
TEST_F(SaveFileTest, GoldenSizesAndOffsets) {
    for (int i = 0; i < 3; ++i) sd.AddLogEntry(LogEntry{i, 0, "x"});
    g_scriptHost.Push(1, "fS0000020", "", "", "");
    g_scriptHost.Push(1, "fS0000030", "", "", "");
    std::strcpy(g_advScene.saveTitle, "title");
    ASSERT_TRUE(sd.Save(3));
    const std::vector<uint8_t> f = File(3);
    // Three log entries of 264 bytes bring the fixed 31140 to 31932, and each queued job adds
    // 1028. The queue is asked for its size because it may hold more than the two jobs pushed
    // here.
    EXPECT_EQ(f.size(), 31140u + 264u * 3 + 1028u * g_scriptHost.pending.size());
    EXPECT_EQ(std::memcmp(f.data(), "011", 4), 0);
    EXPECT_EQ(std::memcmp(f.data() + 32, "title", 6), 0);
    EXPECT_EQ(f[10884], 3);  // the log count
    EXPECT_EQ(f[10888], 0);  // the first entry's name-plate cell
    // Entry e starts at 10888 + 264 * e and its cell was set to e, so byte 11152 holds the low
    // byte of 1.
    EXPECT_EQ(f[10888 + 264], 1);
}

// Uses the last element of several arrays, where a block written too short would show: the flags
// take 400 bytes or 3200 bits, so 3199 is the last, the registers 8000 bytes or 2000 numbers, and
// the stock 112 bytes or 28.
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
    // Replaces the live save data between the two calls; without it the checks of its fields below
    // would also pass for a Load that copied nothing.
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
    // The default of -9 is no slot number, so a missing entry cannot pass for the stored 5.
    EXPECT_EQ(platform::GetProfileInt(LatestSlotFilePath(), "latest", "user", -9), 5);
}

// The limit is 30 bytes, not 30 characters. The kana take two bytes each: 17 of them are 34 bytes
// and 15 fill the 30 exactly, while after one "a" only 14 fit, since the fifteenth would need
// bytes 30 and 31. A plain cut would leave half a character at the end.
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
    // The file holds 42 and the live game now 1, so a load that copied the registers before
    // finding the fault would show as 42.
    sd.registers[10] = 1;
    std::vector<std::vector<uint8_t>> bad;
    // The cuts leave nothing, part of the version mark, part of the title, all up to the log
    // count, all up to a later block, and all but the last byte.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{50}, size_t{10884}, size_t{20000}, good.size() - 1})
        bad.emplace_back(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
    std::vector<uint8_t> version = good;
    version[1] = '2';
    bad.push_back(version);
    std::vector<uint8_t> count = good;
    count[10884] = 0xFF;
    // With the low byte 0xFF this makes 0x7F0000FF, or 2130706687: positive, so a test for
    // negative counts lets it through, and times 264 it no longer fits in 32 bits.
    count[10887] = 0x7F;  // a huge log count
    bad.push_back(count);
    for (const auto& b : bad) {
        SCOPED_TRACE(b.size());
        testing_support::WriteFile(CSaveData::GetSlotPath(8), b);
        testing_support::WriteFile(CSaveData::GetSlotPath(kChoiceSlot), {1});
        EXPECT_FALSE(sd.Load(8));
        EXPECT_EQ(sd.registers[10], 1);
        EXPECT_EQ(g_game.loadReplay, 0);
        // The last-choice save belongs to the game still running.
        EXPECT_EQ(File(kChoiceSlot), std::vector<uint8_t>{1});
    }
    testing_support::WriteFile(CSaveData::GetSlotPath(8), {1});
    EXPECT_FALSE(sd.Load(8));
    EXPECT_FALSE(sd.Load(99));  // no file
    EXPECT_TRUE(platform::FileExists(CSaveData::GetSlotPath(kChoiceSlot)));
    ASSERT_TRUE(sd.Load(7));
    EXPECT_FALSE(platform::FileExists(CSaveData::GetSlotPath(kChoiceSlot)));  // it went with the replaced game
    EXPECT_TRUE(env.Traced("セーブデータのバージョンが違います.11 :: 21"));
    SaveHeader h;
    testing_support::WriteFile(CSaveData::GetSlotPath(8), version);
    // A wrong version fails the call but still fills the title, so a caller has a text to show for
    // the slot.
    EXPECT_FALSE(CSaveData::ReadHeader(8, &h));
    EXPECT_STREQ(h.title, "SAVEDATA Version Error.");
}

TEST_F(SaveFileTest, LogCapAndClearedSaves) {
    // push_back goes straight to the vector, around AddLogEntry, so the log can hold more than the
    // 60 entries that a load leaves.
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
    EXPECT_EQ(sd.itemStock[1], 9);  // carried over
    EXPECT_TRUE(sd.log.empty());    // the new game's log
    ASSERT_FALSE(g_scriptHost.pending.empty());
    EXPECT_STREQ(g_scriptHost.pending.back().name, "fS0000010");

    sd.clearKind = 0;
    // The log was empty after the load above, so the cells run from 0 to 69. Saving and loading
    // keeps the newest 60, and the first of them is 70 - 60 = 10.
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
    // Here the default is 5, so reading -1 proves that the entry exists and holds -1.
    EXPECT_EQ(platform::GetProfileInt(LatestSlotFilePath(), "latest", "user", 5), -1);
    const std::vector<uint8_t> before = File(kQuickSlot);
    // The temporary file cannot be made: the save fails, the old one stays.
    testing_support::RefusedWrites refused({CSaveData::GetSlotPath(kQuickSlot)});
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

// The file without the time of the save (header bytes 12..25), which a
// save made later cannot share.
std::vector<uint8_t> WithoutTime(std::vector<uint8_t> f) {
    // The header begins after the 4 bytes of the version mark, so its bytes 12 to 25 are the
    // file's 16 to 29. The vector is a copy, and the caller's bytes keep their time.
    std::fill(f.begin() + 4 + 12, f.begin() + 4 + 26, 0);
    return f;
}

// Load and Save must pass the numbers through without clamping them to a range. Each case puts its
// values into a good file, loads it, compares some fields with the bytes, and compares a second
// save with the file.
TEST_F(SaveFileTest, EveryValueLoadsAsSavedAndSavesBackTheSame) {
    for (int i = 0; i < 2; ++i) sd.AddLogEntry(LogEntry{i, 0, "x"});
    ASSERT_TRUE(sd.Save(14));
    const std::vector<uint8_t> made = File(14);
    // The 2 must match the entries logged above; a larger number would add offsets beyond the log,
    // and the fill would overwrite the scene block.
    const std::vector<size_t> offsets = StateNumberOffsets(2);
    // A character's stats begin 32 bytes into its record and ST is the ninth number: 96 + 32 + 32
    // = 160. HP is the first, here one record of 140 further on: 268.
    constexpr size_t kFatigue = 96 + 32 + 8 * 4, kHp = 96 + 140 + 32;  // character 0's ST, character 1's HP
    struct Case {
        const char* what;
        bool fill;  // every number of the state set to value
        int32_t value;
        bool fatigue;  // fatigue -6 and HP 1201, as training and the developer dialogs leave them
    };
    const Case cases[] = {{"as the game made it", false, 0, false},
                          {"fatigue -6, HP 1201", false, 0, true},
                          {"INT32_MIN", true, INT32_MIN, false},
                          {"-1", true, -1, false},
                          {"0", true, 0, false},
                          {"899", true, 899, false},
                          {"900", true, 900, false},
                          {"INT32_MAX", true, INT32_MAX, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> f = made;
        if (c.fill)
            for (size_t at : offsets) Put(f, at, c.value);
        if (c.fatigue) {
            Put(f, kFatigue, -6);
            Put(f, kHp, 1201);
        }
        Put(f, 8, 0);  // the clear kind stays an ordinary save's
        testing_support::WriteFile(CSaveData::GetSlotPath(20), f);
        ASSERT_TRUE(sd.Load(20));
        EXPECT_EQ(sd.headerWord, Get(f, 4));
        EXPECT_EQ(sd.clearCount, Get(f, 12));
        EXPECT_EQ(sd.characters[0].baseStats[STAT_ST], Get(f, kFatigue));
        EXPECT_EQ(sd.characters[1].baseStats[STAT_HP], Get(f, kHp));
        EXPECT_EQ(sd.characters[12].upgradedMask, static_cast<uint32_t>(Get(f, 96 + 140 * 12 + 136)));
        // Five rows of nine numbers: row 4, column 8 is number 4 * 9 + 8 = 44, the last one before
        // 2252.
        EXPECT_EQ(sd.trainingTotals[4][8], Get(f, 2072 + 44 * 4));
        EXPECT_EQ(sd.itemStock[27], Get(f, 2352 + 27 * 4));
        EXPECT_EQ(sd.carryMasks[4], static_cast<uint32_t>(Get(f, 10880)));
        EXPECT_EQ(sd.log.back().markCell, Get(f, 10888 + 264 + 4));
        // Saved again at once: the game state, the battle and its pool come
        // back as they were read. The scene and the script queue (and the
        // title, the scene's) are rebuilt by the replay of the scenario;
        // the whole file after it is the playthrough test's.
        ASSERT_TRUE(sd.Save(21));
        std::vector<uint8_t> again = File(21);
        constexpr size_t kScene = 10888 + 264 * 2, kBattle = kScene + kAdvSaveBlockBytes;
        constexpr size_t kScript = kBattle + BattleBlock::kBytes + FxPoolState::kBytes;
        // Checked first, because the iterators below would run past the end of a shorter file.
        ASSERT_GE(again.size(), kScript);
        std::copy(f.begin() + 32, f.begin() + 96, again.begin() + 32);
        EXPECT_EQ(WithoutTime({again.begin(), again.begin() + kScene}), WithoutTime({f.begin(), f.begin() + kScene}));
        EXPECT_EQ(std::vector<uint8_t>(again.begin() + kBattle, again.begin() + kScript),
                  std::vector<uint8_t>(f.begin() + kBattle, f.begin() + kScript));
    }
}

TEST_F(SaveFileTest, ALengthThatDisagreesWithTheCountsIsRefused) {
    for (int i = 0; i < 3; ++i) sd.AddLogEntry(LogEntry{i, 0, "x"});
    g_scriptHost.Push(1, "fS0000020", "", "", "");
    ASSERT_TRUE(sd.Save(15));
    const std::vector<uint8_t> good = File(15);
    // The log count and the job count together settle how long the file must be, so a changed
    // count or one extra byte contradicts the real length.
    std::vector<uint8_t> moreLog = good;
    moreLog[10884] = 5;  // 5 entries said, 3 present
    std::vector<uint8_t> fewerLog = good;
    fewerLog[10884] = 2;
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> moreJobs = good;
    const size_t jobs = g_scriptHost.pending.size();
    // The job count stands right before the jobs, which end the file: with one job it would be
    // 1028 + 4 = 1032 bytes from the end. Only its low byte is changed, which is enough for a
    // small queue.
    moreJobs[good.size() - 1028 * jobs - 4] = static_cast<uint8_t>(jobs + 1);  // one job more said than present
    for (const auto* bad : {&moreLog, &fewerLog, &trailing, &moreJobs}) {
        testing_support::WriteFile(CSaveData::GetSlotPath(15), *bad);
        EXPECT_FALSE(sd.Load(15));
        EXPECT_EQ(g_game.loadReplay, 0);
    }
    testing_support::WriteFile(CSaveData::GetSlotPath(15), good);
    EXPECT_TRUE(sd.Load(15));
}

// A load of a save made after a clear never reads its pool and script
// blocks: whatever stands after the battle block, or nothing, it loads.
TEST_F(SaveFileTest, AClearedSaveLoadsWhateverFollowsItsBattleBlock) {
    sd.clearKind = 1;
    ASSERT_TRUE(sd.Save(16));
    const std::vector<uint8_t> whole = File(16);
    // Holds for an empty log, since entries would stand between 10888 and the scene's 10016 bytes.
    // The battle block takes 4468, so the cut is at 25372.
    constexpr size_t kThroughBattle = 10888 + 10016 + 4468;
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + kThroughBattle);
    std::vector<uint8_t> longer = cut, garbage = whole;
    longer.push_back(0);
    for (size_t i = kThroughBattle; i < garbage.size(); ++i) garbage[i] = 0xFF;  // a job count of -1
    for (const std::vector<uint8_t>* file : {&whole, &cut, static_cast<const std::vector<uint8_t>*>(&longer),
                                             static_cast<const std::vector<uint8_t>*>(&garbage)}) {
        testing_support::WriteFile(CSaveData::GetSlotPath(16), *file);
        sd.clearKind = 0;
        EXPECT_TRUE(CSaveData::SlotLoadable(16)) << file->size();
        EXPECT_TRUE(sd.Load(16)) << file->size();
        ASSERT_FALSE(g_scriptHost.pending.empty());
        EXPECT_STREQ(g_scriptHost.pending.back().name, "fS0000010");
    }
}

// A file larger than any save is refused without being read; the header
// comes from the file's first bytes alone.
TEST_F(SaveFileTest, AFileLargerThanAnySaveIsNotRead) {
    ASSERT_TRUE(sd.Save(17));
    const std::string path = CSaveData::GetSlotPath(17);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(CSaveData::MaxFileBytes()) + 1), 0);  // sparse
    EXPECT_FALSE(CSaveData::SlotLoadable(17));
    const SlotSummary s = CSaveData::InspectSlot(17);
    EXPECT_TRUE(s.exists);
    EXPECT_FALSE(s.loadable);
    EXPECT_FALSE(s.versionError);
    EXPECT_FALSE(sd.Load(17));
    EXPECT_TRUE(env.Traced("larger than any save"));
    SaveHeader h;
    EXPECT_TRUE(CSaveData::ReadHeader(17, &h));  // the first bytes are a save's
    EXPECT_GE(h.year, 2000);
    EXPECT_FALSE(CSaveData::SetComment(17, "x"));
}

TEST_F(SaveFileTest, ALoadQueuesTheJobsExactlyAsSaved) {
    g_scriptHost.Clear();
    g_scriptHost.current.kind = 1;
    std::strcpy(g_scriptHost.current.name, "fS0000010");
    g_scriptHost.Push(1, "fS0000020", "", "", "");
    g_scriptHost.Push(1, "fS0000030", "", "", "");
    ASSERT_TRUE(sd.Save(17));
    // Without this the pending jobs still in memory could pass for loaded ones.
    g_scriptHost.Clear();
    ASSERT_TRUE(sd.Load(17));
    std::vector<std::string> names;
    for (const ScriptJob& job : g_scriptHost.pending) {
        EXPECT_EQ(job.kind, 1);
        names.push_back(job.name);
    }
    // The interrupted job first, then the pending ones; nothing else.
    EXPECT_EQ(names, (std::vector<std::string>{"fS0000010", "fS0000020", "fS0000030"}));
}

TEST_F(SaveFileTest, OutOfRangeSceneValuesAndClearKindsAreRefused) {
    struct Case {
        const char* what;
        int32_t list, layer, clearKind;
    };
    const Case cases[] = {
        {"choice list 3", 3, 0, 0}, {"choice list -1", -1, 0, 0}, {"layer 3", 0, 3, 0},
        {"layer -1", 0, -1, 0},     {"clear kind 3", 0, 0, 3},    {"clear kind -1", 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Save writes these values as they stand and succeeds; the refusal is Load's. Lists and
        // layers are tried one step outside 0 to 2, and the last part of the test loads with both
        // at 2.
        g_advScene.currentList = c.list;
        g_advScene.charLayers.current = c.layer;
        sd.clearKind = c.clearKind;
        ASSERT_TRUE(sd.Save(18));
        sd.registers[3] = 5;
        EXPECT_FALSE(sd.Load(18));
        EXPECT_EQ(sd.registers[3], 5);
        EXPECT_EQ(g_game.loadReplay, 0);
    }
    g_advScene.currentList = 2;
    g_advScene.charLayers.current = 2;
    sd.clearKind = 0;
    ASSERT_TRUE(sd.Save(18));
    EXPECT_TRUE(sd.Load(18));
    EXPECT_EQ(g_advScene.currentList, 2);
}

TEST_F(SaveFileTest, AFailedSaveTracesWhy) {
    // "save" is a file: nothing can be written under it.
    const std::string folder = env.folder.File("save");
    // The folder has to go first, as a file cannot take the name of a directory that exists. The
    // trace then carries the system's text for a path that runs through a file.
    std::filesystem::remove_all(folder);
    testing_support::WriteFile(folder, {1});
    EXPECT_FALSE(sd.Save(19));
    EXPECT_TRUE(env.Traced("Not a directory"));
}

}  // namespace

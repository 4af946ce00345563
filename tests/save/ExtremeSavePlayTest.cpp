// A save whose every number is one extreme value, loaded as it stands and
// played: a battle, a training week and the party and training screens;
// then the numbers that choose, one at a time, out of their range.
// Loading keeps the values; every sum, product and table index the game
// makes of them must stay defined. Under the undefined-behaviour sanitizer
// any report ends this binary (below), so a run that passes there shows
// that none was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

#include "adv/CommandBodies.h"
#include "battle/Battle.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "save/SaveFileBytes.h"
#include "stage/PartyScreenGeometry.h"
#include "stage/StageManager.h"
#include "support/BattleAutopilot.h"
#include "training/TrainingScreenTest.h"

// A report of the undefined-behaviour sanitizer ends the test binary.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

namespace ps = party_screen;
using save_bytes::Put;

struct Extreme {
    const char* name;
    int32_t value;
    bool amountsOnly;  // the numbers that choose (kinds, items, slots, cells) as the game made them
};

void PrintTo(const Extreme& e, std::ostream* os) { *os << e.name; }

// The party of three and the five girls present, whatever the flags hold.
void MarkPartyPresent(std::vector<uint8_t>& f) {
    auto setFlag = [&f](int n) {
        const size_t at = save_bytes::kFlags + 4 * static_cast<size_t>(n / 32);
        Put(f, at, static_cast<int32_t>(static_cast<uint32_t>(save_bytes::Get(f, at)) | 1u << (n % 32)));
    };
    for (int g = 0; g < ps::kGirls; ++g) setFlag(ps::kPresentFlag + g);
    for (int c = 0; c < 3; ++c) setFlag(ps::kBattleMemberFlag + c);
}

class ExtremeSavePlayTest : public TrainingScreenTest, public ::testing::WithParamInterface<Extreme> {
protected:
    // The demo's new game with every number of the state set to the value,
    // the party of three and the five girls present whatever the flags
    // hold, loaded from its file.
    void LoadExtremeSave() {
        CSaveData& save = g_game.saveData;
        save.AddLogEntry(LogEntry{0, 0, "line"});
        ASSERT_TRUE(save.Save(30));
        std::vector<uint8_t> f = testing_support::ReadFile(CSaveData::GetSlotPath(30));
        const std::vector<size_t> offsets =
            GetParam().amountsOnly ? save_bytes::AmountOffsets(1) : save_bytes::StateNumberOffsets(1);
        for (size_t at : offsets) Put(f, at, GetParam().value);
        MarkPartyPresent(f);
        testing_support::WriteFile(CSaveData::GetSlotPath(30), f);
        ASSERT_TRUE(save.Load(30));
        EXPECT_EQ(save.characters[0].baseStats[STAT_HP], GetParam().value);
        EXPECT_EQ(save.characters[4].baseStats[STAT_ST], GetParam().value);
        EXPECT_EQ(save.itemStock[11], GetParam().value);
        g_game.loadReplay = 0;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The pointer over the screen, then clicks on a coarser grid; whatever
    // a click opens is answered by the next.
    void Sweep(int moveStep, int clickStep) {
        for (int y = 0; y < 600; y += moveStep)
            for (int x = 0; x < 800; x += moveStep) {
                platform::ReportMouseMove(x, y);
                Frame();
            }
        for (int y = clickStep / 2; y < 600; y += clickStep)
            for (int x = clickStep / 2; x < 800; x += clickStep) Click(POINT{x, y});
    }
    // One screen pushed over the scenario and swept.
    void Screen(int id, int arg) {
        g_stageManager.SetStage(kStageScenario, STAGE_RESET);
        Frame();
        g_stageManager.SetStage(id, STAGE_PUSH, arg);
        Frame();
        Sweep(50, 100);
    }
};

TEST_P(ExtremeSavePlayTest, ABattleATrainingWeekAndThePartyScreensRun) {
    LoadExtremeSave();

    // The battle, played by the autopilot as far as it goes.
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    Frame();
    g_battle.Open();
    g_battle.SetMap(1, 0);
    g_battle.SetFriend();
    g_battle.SetEnemy(2);
    g_battle.Start(0, 0);
    testing_support::BattleAutopilot pilot;
    for (int i = 0; i < 1500 && g_battle.argument >= 0; ++i) {
        pilot.Step();
        Frame();
    }
    g_stageManager.SetStage(kStageMvp, STAGE_PUSH, 0);
    Frames(5);
    Click(POINT{400, 300});
    g_battle.Close();

    // The training week: the setup, the five periods, the result, the
    // special training and the mock battle's choice.
    Screen(kStageTrainingSetup, 0);
    for (int period = 0; period < 5; ++period) {
        g_stageManager.SetStage(kStageScenario, STAGE_RESET);
        Frame();
        g_stageManager.SetStage(kStageTrainingRun, STAGE_PUSH, period);
        Frames(400);
        Click(POINT{400, 300});
        Click(POINT{400, 300});
    }
    Screen(kStageTrainingResult, 0);
    Screen(kStageSpecialTraining, 0);
    Screen(kStageMockBattleSelect, 2);

    // The party screens: magic and item choice of each member, learning,
    // composing, and the battle's preparation.
    for (int member = 0; member < 3; ++member) {
        Screen(kStageSetMagic, member);
        Screen(kStageSetItem, member);
    }
    Screen(kStageCharaSelect, 0);
    Screen(kStageMagicLearn, 1);
    Screen(kStageCompose, 1);
    g_battle.Open();
    g_battle.SetFriend();
    Screen(kStageBattlePrep, 0);
    g_battle.Close();
    g_stageManager.Reset();

    // Nothing of it changed the loaded values it could not use.
    ASSERT_TRUE(g_game.saveData.Save(31));
}

const Extreme kExtremes[] = {
    {"IntMin", INT32_MIN, false},
    {"MinusOne", -1, false},
    {"Zero", 0, false},
    {"Max899", 899, false},
    {"Over900", 900, false},
    {"IntMax", INT32_MAX, false},
    {"AmountsIntMin", INT32_MIN, true},
    {"AmountsMinusOne", -1, true},
    {"Amounts900", 900, true},
    {"AmountsIntMax", INT32_MAX, true},
};

INSTANTIATE_TEST_SUITE_P(EveryField, ExtremeSavePlayTest, ::testing::ValuesIn(kExtremes),
                         [](const ::testing::TestParamInfo<Extreme>& p) { return p.param.name; });

// One field at a time: each number that chooses (an equipped item, a magic
// slot, a grid cell, a training kind) set alone to values outside what the
// game makes, and the in-use counts at the ends of int32 with an item
// equipped, each loaded and read by the commands and screens that read it.
// None of them may change a number it has no business with: of the
// registers only the in-use counts of the equipment items (300..359) may.
struct OneField {
    const char* name;
    std::vector<size_t> offsets;
    std::vector<int32_t> values;
    std::vector<std::pair<int, int>> screens;  // stage id, argument
    bool equipFirst = false;                   // every character wears item 3 first
};

std::vector<size_t> Range(size_t from, size_t to) {
    std::vector<size_t> at;
    for (size_t o = from; o < to; o += 4) at.push_back(o);
    return at;
}

// A field of the records of the girls, whom the party screens show.
std::vector<size_t> RecordFields(size_t from, size_t count) {
    std::vector<size_t> at;
    for (size_t c = 0; c < ps::kGirls; ++c) {
        const size_t record = save_bytes::kCharacters + save_bytes::kRecord * c;
        for (size_t o : Range(record + from, record + from + 4 * count)) at.push_back(o);
    }
    return at;
}

class OneFieldSaveTest : public TrainingScreenTest {
public:
    explicit OneFieldSaveTest(OneField field) : field_(std::move(field)) {}
    void TestBody() override {
        const std::vector<uint8_t> base = BaseFile();
        for (size_t at : field_.offsets) {
            for (int32_t v : field_.values) {
                SCOPED_TRACE(testing::Message() << field_.name << " at " << at << " = " << v);
                std::vector<uint8_t> f = base;
                Put(f, at, v);
                testing_support::WriteFile(CSaveData::GetSlotPath(30), f);
                ASSERT_TRUE(g_game.saveData.Load(30));
                g_game.loadReplay = 0;
                const CSaveData loaded = g_game.saveData;
                RunCommands();
                RunScreens();
                EXPECT_EQ(ChangedRegister(loaded, g_game.saveData), -1);
            }
        }
    }

private:
    std::vector<uint8_t> BaseFile() {
        CSaveData& save = g_game.saveData;
        save.AddLogEntry(LogEntry{0, 0, "line"});
        if (field_.equipFirst)
            for (CharacterRecord& r : save.characters) r.equippedItem = 3;
        EXPECT_TRUE(save.Save(30));
        std::vector<uint8_t> f = testing_support::ReadFile(CSaveData::GetSlotPath(30));
        MarkPartyPresent(f);
        return f;
    }
    // The script commands that read a character's record, for every
    // character and one either side.
    static void RunCommands() {
        for (int c = -1; c <= kCharacterCount; ++c) {
            for (int kind = 0; kind < 7; ++kind) BodyGetCharaParam(c, kind);
            BodyRemovePants(c);
        }
    }
    // Each screen opened over the scenario, a few frames and clicks.
    void RunScreens() {
        for (const auto& [id, arg] : field_.screens) {
            const bool battle = id == kStageBattlePrep;
            if (battle) {
                g_battle.Open();
                g_battle.SetFriend();
            }
            g_stageManager.SetStage(kStageScenario, STAGE_RESET);
            Frame();
            g_stageManager.SetStage(id, STAGE_PUSH, arg);
            for (int i = 0; i < 3; ++i) Frame();
            for (POINT p : {POINT{200, 200}, POINT{400, 300}, POINT{600, 450}}) Click(p);
            if (battle) g_battle.Close();
        }
        g_stageManager.Reset();
    }
    // The first register other than an in-use count that differs, or -1.
    static int ChangedRegister(const CSaveData& before, const CSaveData& after) {
        for (int i = 0; i < kRegisterCount; ++i) {
            const bool inUse = i >= ps::kInUseRegister && i < ps::kInUseRegister + ps::kEquipmentItems;
            if (!inUse && before.registers[i] != after.registers[i]) return i;
        }
        return -1;
    }

    OneField field_;
};

constexpr size_t kEquippedItem = 104, kMagicSlots = 108, kFormation = 1916, kSchedule = 2252, kRegisters = 2864;

// Registered by hand, one test per family of fields, so that they run side
// by side.
const bool kOneFieldTests = [] {
    const std::vector<int32_t> outOfRange = {INT32_MIN, -200, 60, 810, INT32_MAX};
    const std::vector<int32_t> slotsOutOfRange = {INT32_MIN, 48, INT32_MAX};
    const std::vector<std::pair<int, int>> itemScreens = {{kStageSetItem, 0},    {kStageSetItem, 1},
                                                          {kStageSetItem, 2},    {kStageSetMagic, 0},
                                                          {kStageCharaSelect, 0}, {kStageBattlePrep, 0}};
    const std::vector<std::pair<int, int>> magicScreens = {
        {kStageSetMagic, 0}, {kStageSetMagic, 1}, {kStageSetMagic, 2}, {kStageBattlePrep, 0}};
    const size_t inUse = kRegisters + 4 * ps::kInUseRegister;
    const OneField fields[] = {
        {"EquippedItem", RecordFields(kEquippedItem, 1), outOfRange, itemScreens},
        // The slots in two halves, each a test of its own, to run side by side.
        {"MagicSlots0To2", RecordFields(kMagicSlots, 3), slotsOutOfRange, magicScreens},
        {"MagicSlots3To5", RecordFields(kMagicSlots + 12, kMagicSlotCount - 3), slotsOutOfRange, magicScreens},
        {"Formation", Range(kFormation, kFormation + 12 * kCharacterCount), outOfRange, {{kStageBattlePrep, 0}}},
        {"TrainingSchedule", Range(kSchedule, kSchedule + 4 * 5 * kTraineeCount), outOfRange,
         {{kStageTrainingSetup, 0}, {kStageTrainingRun, 0}, {kStageTrainingResult, 0}}},
        {"InUseCounts", Range(inUse, inUse + 4 * 8), {INT32_MIN, INT32_MAX}, itemScreens, true},
    };
    for (const OneField& f : fields) {
        testing::RegisterTest("OneFieldSaveTest", f.name, nullptr, nullptr, __FILE__, __LINE__,
                              [f]() -> TrainingScreenTest* { return new OneFieldSaveTest(f); });
    }
    return true;
}();

}  // namespace

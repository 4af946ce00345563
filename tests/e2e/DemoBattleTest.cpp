// The demo's battles played headless on the demo data by the autopilot:
// a won battle writes its results back; a lost one with retry comes back
// to the state saved before it and fights again; a lost one answered "no"
// ends at the title with nothing written back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "adv/AdvScene.h"
#include "battle/Battle.h"
#include "battle/BattleStage.h"
#include "battlefx/CharacterCutInStage.h"
#include "battlefx/PairAttackStage.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "script/ScriptHost.h"
#include "stage/StageManager.h"
#include "support/BattleAutopilot.h"
#include "support/HeadlessEnv.h"

namespace {

constexpr int kFrameBound = 3000;  // frames a battle and its way out may take
constexpr int kRegisterWon = CBattleStage::kRegisterWon;
constexpr int kRegisterKnockedOut = 1160;
constexpr int kSkillItem = 6;
constexpr int kFlagFourthMember = 210 + 4;  // the battle member flag of character 4
constexpr int kWinningItem = 37;            // "Win" in the demo's item table
constexpr uint32_t kSeed = 1;              // the generator's state at the won battle's start
// The generator's state at the party's battles' start: one on which the
// autopilot's draws bring every party skill, whatever ran before.
constexpr uint32_t kPartyBattlesSeed = 2;
constexpr int kWonBattleParty = 4;          // the three heroines and Yui
// The generator's state at the strong battle's start: one on which the
// golems strike with all three skills before the party falls, whatever
// ran before.
constexpr uint32_t kLostBattleSeed = 1;

struct Snapshot {
    CharacterRecord characters[3];
    int32_t won, knockedOut[3];
    FormationSlot formation[3];
};

class DemoBattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = env.StartBuiltProgram(VELTRANE_BUILD_DIR, VELTRANE_TEST_KEY_DATA00);
        ASSERT_GE(g_scriptHost.script, 0) << "the scenario did not load";
    }
    void TearDown() override { g_game.Shutdown(); }

    void Frame() {
        pilot.Step();
        env.DispatchWaiting();
        g_game.Frame();
        ++frames;
    }
    // Frames until done() holds (with nothing pending when settled); false
    // at the bound.
    bool PlayUntil(const std::function<bool()>& done, int bound = kFrameBound, bool settled = true) {
        for (int i = 0; i < bound; ++i) {
            Frame();
            if ((!settled || !g_stageManager.HasPendingRequest()) && done()) return true;
        }
        return false;
    }
    static int Top() { return g_stageManager.GetTopStageId(); }
    // The story from that function up to its battle's first turn, with its
    // party of that many.
    void StartBattle(const char* function, int party) {
        g_scriptHost.Push(1, function, "", "", "");
        g_stageManager.SetStage(kStageScenario, STAGE_RESET);
        ASSERT_TRUE(PlayUntil([] { return g_battle.argument >= 0 && g_battle.turnCount >= 1; }, 600));
        ASSERT_TRUE(CSaveData::SlotExists(kBattleSlot)) << "no save before the battle";
        ASSERT_EQ(g_battle.partyCount, party);
    }
    static Snapshot Take() {
        Snapshot s{};
        const CSaveData& d = g_game.saveData;
        for (int c = 0; c < 3; ++c) {
            s.characters[c] = d.characters[c];
            s.knockedOut[c] = d.GetRegister(kRegisterKnockedOut + c);
            s.formation[c] = d.formation[c];
        }
        s.won = d.GetRegister(kRegisterWon);
        return s;
    }
    // knockedOut: the knock-out registers' value, -1 as in the snapshot.
    static void ExpectRecordsAsIn(const Snapshot& s, int knockedOut = -1) {
        const CSaveData& d = g_game.saveData;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(
                std::memcmp(d.characters[c].baseStats, s.characters[c].baseStats, sizeof s.characters[c].baseStats), 0)
                << "character " << c;
            EXPECT_EQ(d.GetRegister(kRegisterKnockedOut + c), knockedOut < 0 ? s.knockedOut[c] : knockedOut) << c;
            EXPECT_EQ(d.formation[c].column, s.formation[c].column) << c;
            EXPECT_EQ(d.formation[c].row, s.formation[c].row) << c;
        }
        EXPECT_EQ(d.GetRegister(kRegisterWon), s.won);
    }
    // What the battle left in the records is undone by a retry's load:
    // marks that the saved game does not hold.
    static void MarkRecords() {
        g_game.saveData.SetRegister(kRegisterWon, 77);
        g_game.saveData.SetRegister(kRegisterKnockedOut, 77);
        g_game.saveData.characters[0].baseStats[STAT_HP] = 1;
    }

    testing_support::HeadlessEnv env;
    testing_support::BattleAutopilot pilot;
    HWND hwnd = nullptr;
    int frames = 0;
};

TEST_F(DemoBattleTest, ALostBattleRetriedStartsAgainFromItsSave) {
    platform::SeedRand(kLostBattleSeed);
    StartBattle("fS0000040", 3);
    const Snapshot before = Take();
    // Every cell of both grids can be clicked where the autopilot aims.
    for (int cell = 0; cell < 18; ++cell) {
        POINT p{};
        EXPECT_TRUE(testing_support::BattleAutopilot::CellPoint(cell / 9, cell % 3, cell % 9 / 3, &p)) << cell;
    }
    MarkRecords();
    pilot.retry = true;
    // Lost: the game over shows above the battle, its question is answered
    // yes, and the story comes back to the battle's first turn.
    ASSERT_TRUE(PlayUntil([] { return Top() == kStageGameOver || Top() == kStageDialogue; }))
        << "not lost within the bound; top " << Top();
    EXPECT_EQ(g_battle.result, 2);
    EXPECT_EQ(g_stageManager.StageAt(1)->stageId, kStageBattle);  // below the game over
    // The golems struck with their three monster skills, each played as an
    // effect.
    int monsterSkills = 0;
    for (int id = kStageMonsterSkillFirst; id <= kStageMonsterSkillLast; ++id)
        if (pilot.framesOnTop[id] > 0) ++monsterSkills;
    EXPECT_GE(monsterSkills, 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(g_battle.Unit(0, i).Standing()) << i;
    // The battle's first turn: its first actor is being pushed.
    ASSERT_TRUE(
        PlayUntil([this] { return pilot.clicks[kStageDialogue] > 0 && Top() == kStageBattle; }, kFrameBound, false))
        << "top " << Top();
    EXPECT_EQ(g_game.loadReplay, 0);
    EXPECT_EQ(g_stageManager.StageCount(), 2);  // the scenario and the battle
    EXPECT_EQ(g_battle.result, 0);
    EXPECT_EQ(g_battle.turnCount, 1);
    ExpectRecordsAsIn(before);
    ASSERT_EQ(g_battle.partyCount, 3);
    ASSERT_EQ(g_battle.enemyCount, 3);
    for (int i = 0; i < 3; ++i) {
        const CBattleUnitSprite& u = g_battle.Unit(0, i);
        EXPECT_TRUE(u.Standing()) << i;
        EXPECT_EQ(u.stats.Hp(), before.characters[u.id].baseStats[STAT_HP]) << i;
    }
}

TEST_F(DemoBattleTest, ALostBattleNotRetriedEndsAtTheTitle) {
    platform::SeedRand(kLostBattleSeed);
    StartBattle("fS0000040", 3);
    const Snapshot before = Take();
    pilot.retry = false;
    ASSERT_TRUE(PlayUntil([] { return Top() == kStageTitle; })) << "top " << Top();
    EXPECT_EQ(pilot.clicks[kStageDialogue], 1);
    EXPECT_GE(pilot.clicks[kStageGameOver], 1);  // the picture, clicked away
    // The reset dropped the battle without its results: the records are
    // as before the battle, and closing the battle marked the fallen.
    ExpectRecordsAsIn(before, 1);
    EXPECT_EQ(g_battle.open, 0);
    EXPECT_EQ(g_battle.argument, -1);
    EXPECT_EQ(g_battle.partyCount + g_battle.enemyCount, 0);
    EXPECT_EQ(g_stageManager.StageCount(), 1);
}

// With the fourth heroine beside the first, who is strong enough to be her
// partner, the autopilot opens their pair attack on her first turn (she
// is the quickest), and the battle is still won.
TEST_F(DemoBattleTest, AWonBattleWithAPairAttackAmongItsActions) {
    if (!CStageManager::CreateStage(kStageCommand) || !CStageManager::CreateStage(kStagePairAttackSelect))
        GTEST_SKIP() << "the command and pair-attack stages are not built";
    CSaveData& d = g_game.saveData;
    d.SetFlag(kFlagFourthMember, TRUE);
    d.formation[4] = FormationSlot{0, 0, 1};  // below the first, on (0, 0)
    int32_t* fourth = d.characters[4].baseStats;
    fourth[STAT_MP] = fourth[STAT_MP_MAX] = 100;
    fourth[STAT_HP] = fourth[STAT_HP_MAX] = 100;
    fourth[STAT_AR] = 999;
    d.characters[0].baseStats[STAT_MG] = d.characters[0].baseStats[STAT_SP] = 400;
    g_scriptHost.Push(1, "fS0000030", "", "", "");
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    bool paired = false;
    ASSERT_TRUE(PlayUntil([&] {
        paired = paired || Top() == kStagePairAttackFirst;
        return Top() == kStageMessageWait && g_advScene.messageId == 30;
    })) << "not won within the bound; top " << Top();
    EXPECT_TRUE(paired);
    EXPECT_GE(pilot.clicks[kStagePairAttackSelect], 2);  // the pair, then the target
    EXPECT_EQ(d.GetRegister(kRegisterWon), 1);
}

// The item that wins outright shows its cut-in of the heroine who holds
// it, then the victory.
TEST_F(DemoBattleTest, AWinningItemShowsItsCutInAndWins) {
    if (!CStageManager::CreateStage(kStageCommand) || !CStageManager::CreateStage(kStageItemUse))
        GTEST_SKIP() << "the command and item stages are not built";
    CSaveData& d = g_game.saveData;
    d.characters[0].equippedItem = kWinningItem;
    d.characters[0].baseStats[STAT_AR] = 999;  // she acts first
    g_scriptHost.Push(1, "fS0000030", "", "", "");
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    int cutInFrames = 0;
    ASSERT_TRUE(PlayUntil([&] {
        if (Top() == kStageCutInLast) ++cutInFrames;
        return Top() == kStageMessageWait && g_advScene.messageId == 30;
    })) << "not won within the bound; top " << Top();
    // The picture slides for 101 frames before the portrait.
    EXPECT_GT(cutInFrames, 101);
    EXPECT_EQ(pilot.clicks[kStageMagicSelect], 0);
    EXPECT_EQ(d.GetRegister(kRegisterWon), 1);
}

// The won battle as the scenario sets it up: Yui opens her pair attack
// with Mina beside her, Mina's fire shows her element cut-in, and on the
// fixed seed a party spell hits critically within the battle.
TEST_F(DemoBattleTest, TheShippedWonBattleHasAPairAttackAndBothCutIns) {
    if (!CStageManager::CreateStage(kStageCommand) || !CStageManager::CreateStage(kStagePairAttackSelect))
        GTEST_SKIP() << "the command and pair-attack stages are not built";
    platform::SeedRand(kSeed);
    StartBattle("fS0000030", kWonBattleParty);
    int actor = -1, partner = -1;
    CutInRequest element{-1, -1};
    int criticals = 0;
    ASSERT_TRUE(PlayUntil([&] {
        CStage* top = g_stageManager.GetTopStage();
        if (const auto* pair = dynamic_cast<CPairAttackStage*>(top); pair && pair->ActorCopy && pair->PartnerCopy) {
            actor = pair->ActorCopy->id;
            partner = pair->PartnerCopy->id;
        }
        if (const auto* cut = dynamic_cast<CCutInStage*>(top); cut && cut->stageId == kStageCutInFirst + 1)
            element = CutInRequest{cut->Character, cut->Variant};
        criticals += Top() == kStageCutInFirst;
        return Top() == kStageMessageWait && g_advScene.messageId == 30;
    })) << "not won within the bound; top " << Top();
    EXPECT_EQ(actor, 4);
    EXPECT_EQ(partner, 1);
    EXPECT_GT(pilot.framesOnTop[kStagePairAttackFirst + 1], 0);
    EXPECT_EQ(element.character, 1);
    EXPECT_EQ(element.variant, 1);  // fire
    EXPECT_GT(criticals, 0);
    EXPECT_EQ(g_game.saveData.GetRegister(kRegisterWon), 1);
}

TEST_F(DemoBattleTest, AWonBattleWritesItsResultsBack) {
    // The party acts through the command and selection stages; without
    // them its turns pass and the frail enemies cannot be felled.
    if (!CStageManager::CreateStage(kStageCommand) || !CStageManager::CreateStage(kStageMagicSelect))
        GTEST_SKIP() << "the command and magic stages are not built";
    // Kanon carries the demo's item with a skill (item 6: skill row 70, the
    // first item skill), as the preparation screen would equip it.
    g_game.saveData.characters[2].equippedItem = kSkillItem;
    pilot.useSkills = true;
    StartBattle("fS0000030", kWonBattleParty);
    g_game.saveData.SetRegister(kRegisterWon, 0);
    ASSERT_TRUE(PlayUntil([] { return Top() == kStageMessageWait && g_advScene.messageId == 30; }))
        << "not won within the bound; top " << Top();
    EXPECT_GE(pilot.clicks[kStageCommand], 1);
    EXPECT_GE(pilot.clicks[kStageMagicSelect], 1);
    // On the way the party cast magic, Mina her special (row 61: stage 89)
    // and Kanon the item's skill (stage 93), each played as an effect.
    int magicFrames = 0;
    for (int id = kStageMagicEffectFirst; id <= kStageMagicEffectLast; ++id) magicFrames += pilot.framesOnTop[id];
    EXPECT_GT(magicFrames, 0);
    EXPECT_GT(pilot.framesOnTop[kStageCharacterSkillFirst + 1], 0);
    EXPECT_GT(pilot.framesOnTop[kStageItemSkillFirst], 0);
    const CSaveData& d = g_game.saveData;
    EXPECT_EQ(d.GetRegister(kRegisterWon), 1);
    EXPECT_EQ(g_battle.open, 0);
    EXPECT_EQ(g_battle.argument, -1);
    for (int c = 0; c < 3; ++c) {
        const int32_t* s = d.characters[c].baseStats;
        EXPECT_GE(s[STAT_HP], 1) << c;  // knocked-out members come back whole
        EXPECT_LE(s[STAT_HP], s[STAT_HP_MAX]) << c;
        EXPECT_LE(s[STAT_MP], s[STAT_MP_MAX]) << c;
        EXPECT_EQ(d.formation[c].side, 0) << c;
    }
    // The slimes drop items 3, 5 or 7 (or nothing).
    EXPECT_LE(g_battle.dropCount, 2);
    for (int i = 0; i < g_battle.dropCount; ++i) {
        const int item = g_battle.drops[i];
        EXPECT_TRUE(item == 3 || item == 5 || item == 7) << item;
    }
}

}  // namespace

namespace {

// The party's battles in the hills, played from a new game's records by
// the exploring autopilot: the guests slot and cast their magic and hold
// spell items, the heroines use their specials and item skills, Yui her
// pair attacks with each partner (one of them moved beside her first),
// the last spells come from items; each battle is won with "Win".
TEST_F(DemoBattleTest, ThePartysBattlesPlayEveryPartySkill) {
    platform::SeedRand(kPartyBattlesSeed);
    pilot.explore = true;
    g_scriptHost.Push(1, "fS0000051", "", "", "");
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    constexpr int kLastLine = 512;
    const bool done = PlayUntil(
        [] {
            if (Top() != kStageMessageWait || g_advScene.messageId == kLastLine) return Top() == kStageMessageWait;
            platform::ReportMouseButton(platform::MouseButton::Left, true, 400, 300);  // on to the next line
            platform::ReportMouseButton(platform::MouseButton::Left, false, 400, 300);
            return false;
        },
        60000);
    ASSERT_TRUE(done) << "top " << Top() << ", message " << g_advScene.messageId;
    // Every magic effect, pair attack, special and item skill.
    std::string missing;
    for (int id = kStageMagicEffectFirst; id <= kStageItemSkillLast; ++id)
        if (pilot.framesOnTop[id] == 0) missing += " " + std::to_string(id);
    EXPECT_EQ(missing, "") << "effect stages never on top";
    // A move chosen on the command stage, the cut-ins; the battles won
    // (the slimes cannot fall: by the item).
    EXPECT_GE(pilot.clicks[kStageMoveTarget], 1);
    for (int id = kStageCutInFirst; id <= kStageCutInLast; ++id) EXPECT_GT(pilot.framesOnTop[id], 0) << id;
    EXPECT_GE(pilot.clicks[kStageMvp], 3);  // the three battles won
    EXPECT_EQ(g_game.saveData.GetRegister(kRegisterWon), 1);
}

}  // namespace

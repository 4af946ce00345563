// The battles in the hills (fS0000052) played headless from the built
// program folder by the demo driver: every monster skill's effect, the
// plain blow, the large enemy with its own HUD and the special cut-ins
// come up, the party wins every battle, and every file they read is in
// the demo data. The heroines hold the items the party's battles leave
// them: Mina's raises the party barrier, which the monsters' blows hit;
// Rise's makes monsters berserk, and one strikes its own pack.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "adv/AdvScene.h"
#include "battle/Battle.h"
#include "battle/BattleResultStage.h"
#include "battle/EnemyTurnStage.h"
#include "platform/Random.h"
#include "game/GameSystem.h"
#include "script/ScriptHost.h"
#include "stage/StageManager.h"
#include "support/DemoDriver.h"
#include "support/HeadlessEnv.h"

namespace {

constexpr int kLastLine = 524;     // the hills' last line
constexpr int kBound = 30000;      // frames the hills may take
constexpr int kRegisterWon = 1110;
constexpr int kGuardianHp = 150;   // enemy007.csv
// What the party's battles leave the heroines holding (their last spell
// items): Rise magic 43, which makes enemies berserk, Mina magic 21, the
// party barrier.
constexpr int kRiseItem = 57, kMinaItem = 51;
constexpr int kPackBattles = 2;  // the first two battles, before the guardian's
constexpr uint32_t kSeed = 1;    // the generator's state at the hills' start, whatever ran before
// The end of the trace of a file that failed to read, before its path
// (the only trace with it).
constexpr const char* kUnreadFile = ".(";

class DemoEnemyBattleTest : public ::testing::Test, protected testing_support::DemoDriver {
protected:
    DemoEnemyBattleTest() : DemoDriver([this] { Step(); }) {}
    void SetUp() override { env.StartBuiltProgram(VELTRANE_BUILD_DIR, VELTRANE_TEST_KEY_DATA00); }
    void TearDown() override { g_game.Shutdown(); }
    void Step() {
        // The packs' battles: the guardian's goes on as it was.
        pilot.useHeldItems = mvps < kPackBattles;
        env.DispatchWaiting();
        g_game.Frame();
        // The large enemy's panel when the battle first shows it.
        if (largeHp < 0 && g_battle.argument >= 0 && g_battle.SingleLargeEnemy() && g_battle.hudSide == 1 &&
            g_battle.gfx.unitPanelSprite[kSideSlots].visible) {
            const CSpriteImageSV& panel = g_battle.gfx.unitPanelSprite[kSideSlots];
            largePanelAt = POINT{panel.dest.left, panel.dest.top};
            largeHp = g_battle.Unit(1, 0).stats.Hp();
        }
        if (g_stageManager.GetTopStageId() == kStageBattle) lowestPartyHp = std::min(lowestPartyHp, PartyHp());
        if (g_battle.partyBarrier > 0 && barrierRaisedIn < 0) barrierRaisedIn = mvps;
        if (g_stageManager.GetTopStageId() == kStageBarrierHit && barrierHitIn < 0) barrierHitIn = mvps;
        for (int i = 0; i < g_battle.enemyCount; ++i)
            if (g_battle.Status(1, i).berserk > 0 && berserkIn < 0) berserkIn = mvps;
        if (StruckItsOwnSide()) {
            if (ownSideStruckIn < 0) ownSideStruckIn = mvps;
            struckPastTheBarrier = struckPastTheBarrier || g_battle.partyBarrier > 0;
        }
    }
    // The result on top is a berserk enemy's blow that hurt its allies.
    static bool StruckItsOwnSide() {
        const int count = g_stageManager.StageCount();
        const auto* result = dynamic_cast<const CBattleResultStage*>(g_stageManager.GetTopStage());
        const auto* turn = dynamic_cast<const CEnemyTurnStage*>(g_stageManager.StageAt(count - 2));
        if (!result || !turn || !turn->ai.turned || result->attackerSide != 1 || result->targetSide != 1) return false;
        const MagicRow* row = g_game.tables.Magic(turn->ai.skill);
        if (!row || (row->v[MV_TYPE] != MAGIC_ATTACK && row->v[MV_TYPE] != MAGIC_NORMAL)) return false;
        if (g_battle.Status(1, turn->ai.enemy).berserk <= 0) return false;
        for (int32_t v : result->values)
            if (v > 0) return true;
        return false;
    }
    static int PartyHp() {
        int lowest = 1 << 30;
        for (int i = 0; i < g_battle.partyCount; ++i) lowest = std::min(lowest, g_battle.Unit(0, i).stats.Hp());
        return lowest;
    }

    testing_support::HeadlessEnv env;
    POINT largePanelAt{-1, -1};
    int largeHp = -1;
    int lowestPartyHp = 1 << 30;
    // The battle (by the MVP screens before it) where each first happened.
    int barrierRaisedIn = -1, barrierHitIn = -1, berserkIn = -1, ownSideStruckIn = -1;
    bool struckPastTheBarrier = false;  // the party's barrier does not take it
};

TEST_F(DemoEnemyBattleTest, TheHillsBringEveryEnemySkillTheLargeEnemyAndTheSpecialCutIns) {
    ASSERT_GE(g_scriptHost.script, 0) << "the scenario did not load";
    // A read that fails is traced so (an enemy table the demo lacks).
    g_battle.SetEnemy(99);
    ASSERT_TRUE(env.Traced(kUnreadFile));
    env.traces.clear();
    g_game.saveData.characters[0].equippedItem = kRiseItem;
    g_game.saveData.characters[1].equippedItem = kMinaItem;
    pilot.useHeldItems = true;
    platform::SeedRand(kSeed);
    g_scriptHost.Push(1, "fS0000052", "", "", "");
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    ASSERT_TRUE(RunUntil([] { return g_stageManager.GetTopStageId() == kStageMessageWait &&
                                     g_advScene.messageId == kLastLine; },
                         kBound))
        << "top " << g_stageManager.GetTopStageId() << ", message " << g_advScene.messageId << ", frame " << frames;
    std::printf("the hills: %d frames\n", frames);
    // Every monster skill's effect and the plain blow.
    std::string missing;
    for (int id = kStageMonsterSkillFirst; id <= kStageNormalAttack; ++id)
        if (!seenOnTop.count(id)) missing += " " + std::to_string(id);
    EXPECT_EQ(missing, "") << "effects never on top";
    // The special cut-ins of the hills (with 127, 129, 133 and 142 of the
    // first field, every id a command requests: none requests 141 or 143).
    missing.clear();
    for (int id : {128, 130, 131, 132, 134, 135, 136, 137, 138, 139, 140, 144})
        if (!seenOnTop.count(id)) missing += " " + std::to_string(id);
    EXPECT_EQ(missing, "") << "special cut-ins never on top";
    // The scripted magic and special.
    EXPECT_TRUE(seenOnTop.count(kStageMagicEffectFirst + 11));
    EXPECT_TRUE(seenOnTop.count(kStageCharacterSkillFirst + 1));
    // The guardian's panel at the large enemy's place in the HUD, whole
    // before the party's first blow.
    EXPECT_EQ(largePanelAt.x, 444);
    EXPECT_EQ(largePanelAt.y, 360);
    EXPECT_EQ(largeHp, kGuardianHp);
    // The barrier raised and hit by a blow, and a berserk monster striking
    // its own pack, in the packs' battles.
    std::printf("the packs' battles: barrier raised in %d, hit in %d; berserk in %d, own side struck in %d\n",
                barrierRaisedIn, barrierHitIn, berserkIn, ownSideStruckIn);
    for (int battle : {barrierRaisedIn, barrierHitIn, berserkIn, ownSideStruckIn}) {
        EXPECT_GE(battle, 0);
        EXPECT_LT(battle, kPackBattles);
    }
    EXPECT_TRUE(struckPastTheBarrier) << "a berserk blow on its own pack while the party barrier stood";
    // Three battles won, and the party never fell.
    EXPECT_EQ(mvps, 3);
    EXPECT_EQ(g_game.saveData.GetRegister(kRegisterWon), 1);
    EXPECT_GT(lowestPartyHp, 0);
    // Every file the hills read is in the demo data.
    for (const std::string& t : env.traces)
        EXPECT_EQ(t.find(kUnreadFile), std::string::npos) << t;
}

}  // namespace

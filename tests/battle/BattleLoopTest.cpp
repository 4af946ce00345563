// The battle loop and the enemy turn, driven through Enter, Resume and
// Update with the requests they leave pending: the turn counter, the
// actor's push, the ways out of a decided battle, lost enemy turns, the
// statuses counted down, the barrier and the effect stage of a skill.
#include <gtest/gtest.h>

#include <memory>

#include "BattleTestUtil.h"
#include "battle/BattleRequests.h"
#include "battle/BattleStage.h"
#include "battle/EnemyTurnStage.h"
#include "stage/StageManager.h"

namespace {

constexpr int kSkill = 5;  // a magic row: its effect stage is 46 + effect

class BattleLoop : public battle_test::BattleStageFixture {
public:
    void SetUp() override {
        BattleStageFixture::SetUp();
        // The enemy always strikes the party with one physical row.
        MagicRow& row = g_game.tables.magic[kSkill];
        row.v[MV_OFFENSIVE] = 1;
        row.v[MV_TYPE] = MAGIC_NORMAL;
        row.v[MV_RANGE] = 0;
        row.v[MV_EFFECT] = 3;
        g_battle.actionA[0] = EnemyAiRow{{kSkill, -1, -1, -1}, {2, 0, 0, 0}, {100, 100, 100, 100}};
    }
    void TearDown() override {
        enemy.reset();
        BattleStageFixture::TearDown();
    }

    static const StageRequest& Pending() { return g_stageManager.PendingRequest(); }
    static bool Returned(int id) {
        return g_stageManager.HasPendingRequest() && Pending().id == STAGE_RETURN && Pending().args.arg == id;
    }
    static bool Pushed(int id) { return g_stageManager.HasPendingRequest() && Pending().id == id; }
    static void Clear() { g_stageManager.SetStage(0, 0); }

    CEnemyTurnStage& EnterEnemy(int index = 0) {
        Clear();
        enemy = std::make_unique<CEnemyTurnStage>();
        StageArgs args{index, nullptr};
        enemy->Enter(&args);
        return *enemy;
    }
    // The enemy's chosen action on its turn, ready to be launched: the
    // area on party cell 0.
    CEnemyTurnStage& ChosenAction(int skill = kSkill) {
        enemy = std::make_unique<CEnemyTurnStage>();
        StageArgs args{0, nullptr};
        g_battle.Status(1, 0).sleep = 1;  // Enter returns at once, choosing nothing
        enemy->Enter(&args);
        g_battle.Status(1, 0).sleep = 0;
        Clear();
        CEnemyAi& ai = enemy->ai;
        ai.skill = skill;
        ai.candidate = 0;
        ai.moved = 1;
        ai.cursor.area[0] = 100;
        return *enemy;
    }

    std::unique_ptr<CEnemyTurnStage> enemy;
};

// ---------------------------------------------------------------- stage 34

TEST_F(BattleLoop, EnterCountsTheFirstTurnAndPushesTheFirstActor) {
    g_battle.Unit(1, 0).stats.stats[STAT_AR] = 50;  // the enemy is the fastest
    g_battle.speedBase = 165;
    g_battle.speedCap = 150;
    CBattleStage battle;
    battle.Enter(nullptr);
    EXPECT_EQ(g_battle.turnCount, 1);
    EXPECT_EQ(battle.state, CBattleStage::CHOOSE_ACTOR);
    battle.Update();
    ASSERT_TRUE(Pushed(kStageEnemyTurn));
    EXPECT_EQ(Pending().mode, STAGE_PUSH);
    EXPECT_EQ(Pending().args.arg, 0);

    // The enemy's turn ends: the next turn is counted, rescheduled, then
    // one idle frame before the next actor.
    Clear();
    battle.Resume(kStageEnemyTurn, nullptr);
    EXPECT_EQ(g_battle.turnCount, 2);
    EXPECT_EQ(battle.state, CBattleStage::RESCHEDULE);
    battle.Update();
    EXPECT_EQ(battle.state, CBattleStage::PAUSE);
    battle.Update();
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    battle.Update();
    EXPECT_TRUE(g_stageManager.HasPendingRequest());
}

TEST_F(BattleLoop, TheTurnCounterStopsAt999) {
    CBattleStage battle;
    g_battle.turnCount = 998;
    battle.Enter(nullptr);
    EXPECT_EQ(g_battle.turnCount, 999);
    battle.Resume(kStageCommand, nullptr);
    EXPECT_EQ(g_battle.turnCount, 999);
}

struct DecidedCase {
    int result, retry;
    int request;  // the pending request's id
    int arg;
};

TEST_F(BattleLoop, ADecidedBattleReturnsOrShowsTheGameOver) {
    const DecidedCase cases[] = {
        {1, 0, STAGE_RETURN, kStageBattle},
        {1, 1, STAGE_RETURN, kStageBattle},
        {2, 1, kStageGameOver, 0},
        {2, 0, STAGE_RETURN, kStageBattle},
    };
    for (const DecidedCase& c : cases) {
        CBattleStage battle;
        battle.Enter(nullptr);
        Clear();
        g_battle.result = c.result;
        g_battle.retry = c.retry;
        battle.Resume(kStageEnemyTurn, nullptr);
        ASSERT_TRUE(g_stageManager.HasPendingRequest()) << c.result << "," << c.retry;
        EXPECT_EQ(Pending().id, c.request) << c.result << "," << c.retry;
        EXPECT_EQ(Pending().args.arg, c.arg);
        if (c.request == kStageGameOver) {
            EXPECT_EQ(Pending().mode, STAGE_PUSH);
        }
        // Decided, the loop waits for its way out and pushes nobody.
        Clear();
        battle.Update();
        EXPECT_FALSE(g_stageManager.HasPendingRequest());
    }
}

TEST_F(BattleLoop, OnlyTheTurnStagesResumeTheLoop) {
    CBattleStage battle;
    battle.Enter(nullptr);
    g_battle.result = 1;
    Clear();
    battle.Resume(kStageBattleResult, nullptr);
    battle.Resume(kStageGameOver, nullptr);
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    EXPECT_EQ(g_battle.turnCount, 1);
}

TEST_F(BattleLoop, LeavingSetsTheWonRegister) {
    for (int result : {1, 2}) {
        g_game.saveData.SetRegister(CBattleStage::kRegisterWon, 7);
        CBattleStage battle;
        g_battle.result = result;
        battle.Leave();
        EXPECT_EQ(g_game.saveData.GetRegister(CBattleStage::kRegisterWon), result == 1 ? 1 : 0);
        EXPECT_EQ(g_battle.argument, -1);  // the battle has ended
        SetUpSkirmish();
    }
}

TEST_F(BattleLoop, ABattleWithNobodyToActEnds) {
    RemoveBattleUnits(-1);
    CBattleStage battle;
    battle.Enter(nullptr);
    Clear();
    battle.Update();
    EXPECT_TRUE(Returned(kStageBattle));
    EXPECT_EQ(g_battle.result, 2);
}

// ---------------------------------------------------------------- stage 35

TEST_F(BattleLoop, TimeStopSkipsThatManyEnemyTurns) {
    g_battle.timeStop = 3;
    for (int turn = 0; turn < 3; ++turn) {
        EnterEnemy();
        EXPECT_TRUE(Returned(kStageEnemyTurn)) << turn;
    }
    EXPECT_EQ(g_battle.timeStop, 0);
    // The fourth turn acts again: the move or the effect is pushed.
    EnterEnemy();
    EXPECT_FALSE(Returned(kStageEnemyTurn));
    EXPECT_EQ(enemy->ai.skill, kSkill);
}

TEST_F(BattleLoop, TurnsOfStatusesGoDownAsTheTurnEnds) {
    UnitStatus& s = g_battle.Status(1, 0);
    s = UnitStatus{};
    s.sleep = 2;
    s.berserk = 1;
    s.moveOnly = 0;
    s.defenceDown = 3;
    EnterEnemy();
    EXPECT_TRUE(Returned(kStageEnemyTurn));  // asleep: the turn is lost
    enemy->Leave();
    EXPECT_EQ(s.sleep, 1);
    EXPECT_EQ(s.berserk, 0);
    EXPECT_EQ(s.moveOnly, 0);
    EXPECT_EQ(s.defenceDown, 2);
}

TEST_F(BattleLoop, TheSingleLargeEnemyNeverMoves) {
    g_battle.variant = 1;
    const CellPos before = g_battle.Unit(1, 0).cell;
    for (int turn = 0; turn < 20; ++turn) {
        CEnemyTurnStage& e = EnterEnemy();
        EXPECT_EQ(e.ai.moved, 1);
        ASSERT_TRUE(Pushed(46 + 3)) << turn;  // the effect at once, no move first
        Clear();
        e.Resume(46 + 3, nullptr);
        ASSERT_TRUE(Pushed(kStageBattleResult));
        Clear();
        e.Resume(kStageBattleResult, nullptr);
        EXPECT_TRUE(Returned(kStageEnemyTurn));
    }
    EXPECT_EQ(g_battle.Unit(1, 0).cell.row, before.row);
}

TEST_F(BattleLoop, TheActionCarriesTheCandidatesPoseAndTheCastersCell) {
    g_battle.variant = 1;
    EnterEnemy();
    ASSERT_TRUE(Pushed(46 + 3));
    const BattleAction* a = nullptr;
    StageArgs args = Pending().args;
    ASSERT_TRUE(ReadStageData(&args, kStageDataBattleAction, &a));
    EXPECT_EQ(a->skill, kSkill);
    EXPECT_EQ(a->sides, 3);
    EXPECT_EQ(a->pose, 2);
    EXPECT_EQ(a->caster.side, 1);
    EXPECT_EQ(a->caster.row, 2);
    int targets = 0;
    for (int v : a->targets) targets += v;
    EXPECT_EQ(targets, 100);
}

// The enemy's blow on the party meets the barrier; a berserk enemy's
// blow on its own side does not.
TEST_F(BattleLoop, TheBarrierTakesOnlyBlowsOnTheParty) {
    g_battle.partyBarrier = 1;
    for (int turned : {0, 1}) {
        for (int closed : {int{kStageNormalAttack}, 46 + 3}) {
            CEnemyTurnStage& e = ChosenAction();
            e.ai.turned = turned;
            e.ai.noAction = 1;
            e.Resume(closed, nullptr);
            ASSERT_TRUE(g_stageManager.HasPendingRequest());
            EXPECT_EQ(Pending().id, turned ? kStageBattleResult : kStageBarrierHit) << turned << " " << closed;
            if (!turned) continue;
            const BattleResultRequest* r = nullptr;
            StageArgs args = Pending().args;
            ASSERT_TRUE(ReadStageData(&args, kStageDataBattleResult, &r));
            EXPECT_EQ(r->targetSide, 1);
        }
    }
}

// A berserk enemy that turns on its own side keeps that roll for the rest
// of its turn: a later candidate of another type is checked against the
// enemies too, and lands there.
TEST_F(BattleLoop, ABerserkEnemysTurnedRollHoldsForItsLaterCandidatesAndItsResult) {
    constexpr int kHeal = 6, kStatus = 7;
    for (int r : {kHeal, kStatus}) {
        MagicRow& row = g_game.tables.magic[static_cast<size_t>(r)];
        row.v[MV_OFFENSIVE] = r == kStatus ? 1 : 0;
        row.v[MV_TYPE] = r == kStatus ? MAGIC_STATUS : MAGIC_HEAL;
        row.v[MV_RANGE] = 0;
        row.v[MV_EFFECT] = 3;
    }
    for (int later : {kHeal, kStatus}) {
        g_battle.actionA[0] = EnemyAiRow{{kSkill, later, -1, -1}, {0, 0, 0, 0}, {100, 100, 100, 100}};
        int struck = 0, turned = 0;
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            platform::SeedRand(seed);
            g_battle.Status(1, 0).berserk = 3;  // alone: a turned blow finds no one
            CEnemyTurnStage& e = EnterEnemy();
            if (Pushed(kStageUnitMove)) {  // the move first, then the action
                Clear();
                e.Resume(kStageUnitMove, nullptr);
            }
            if (!Pushed(46 + 3)) {
                // The turned status attack finds no enemy on its party cell.
                EXPECT_EQ(later, kStatus) << seed;
                EXPECT_EQ(e.ai.turned, 1) << seed;
                ++turned;
                continue;
            }
            const BattleAction* a = nullptr;
            StageArgs args = Pending().args;
            ASSERT_TRUE(ReadStageData(&args, kStageDataBattleAction, &a));
            const int skill = a->skill;
            const int sides = a->sides;
            Clear();
            e.Resume(46 + 3, nullptr);
            const BattleResultRequest* r = nullptr;
            args = Pending().args;
            ASSERT_TRUE(ReadStageData(&args, kStageDataBattleResult, &r));
            if (skill == kSkill) {
                EXPECT_EQ(e.ai.turned, 0) << seed;
                EXPECT_EQ(r->targetSide, 0) << seed;
                ++struck;
                continue;
            }
            // The heal after a turned roll: on the enemy itself.
            EXPECT_EQ(skill, kHeal) << seed;
            EXPECT_EQ(e.ai.turned, 1) << seed;
            EXPECT_EQ(sides, 2) << seed;
            EXPECT_EQ(r->targetSide, 1) << seed;
            EXPECT_EQ(r->cells[6], 100) << seed;  // the enemy's cell: column 0, row 2
            ++turned;
        }
        EXPECT_GT(struck, 0) << later;
        EXPECT_GT(turned, 0) << later;
    }
}

struct EffectCase {
    int skill, effect;
    int stage;  // pushed; the result stage when the effect is refused
};

TEST_F(BattleLoop, AnEffectOutsideItsFamilyIsRefusedAndTheResultFollows) {
    const EffectCase cases[] = {
        {5, 0, 46},
        {5, 36, 82},
        {5, 37, kStageBattleResult},
        {5, -1, kStageBattleResult},
        {47, 3, 49},
        {100, 0, 97},
        {149, 22, 119},
        {120, 23, kStageBattleResult},
        {60, 40, kStageNormalAttack},
        {150, 99, kStageNormalAttack},
    };
    SizeTables(160);
    for (const EffectCase& c : cases) {
        MagicRow& row = g_game.tables.magic[static_cast<size_t>(c.skill)];
        row.v[0] = c.skill;
        row.v[MV_OFFENSIVE] = 1;
        row.v[MV_TYPE] = MAGIC_ATTACK;
        row.v[MV_EFFECT] = c.effect;
        CEnemyTurnStage& e = ChosenAction(c.skill);
        e.LaunchAction();
        ASSERT_TRUE(g_stageManager.HasPendingRequest()) << c.skill << " " << c.effect;
        EXPECT_EQ(Pending().id, c.stage) << c.skill << " " << c.effect;
        EXPECT_EQ(e.ai.noAction, 1);
    }
}

TEST_F(BattleLoop, ADecidedBattleEndsTheTurnAfterAMove) {
    CEnemyTurnStage& e = ChosenAction();
    e.ai.moved = 1;
    g_battle.result = 1;
    e.Resume(kStageUnitMove, nullptr);
    EXPECT_TRUE(Returned(kStageEnemyTurn));
}

TEST_F(BattleLoop, AfterTheResultTheEnemyMayMoveOnce) {
    CEnemyTurnStage& e = ChosenAction();
    e.ai.moved = 0;
    e.ai.noAction = 1;
    // Every movement row of personality 0 after acting is 0..2: the front
    // row enemy moves unless it draws its own row.
    bool moved = false;
    for (int tries = 0; tries < 20 && !moved; ++tries) {
        Clear();
        e.ai.moved = 0;
        e.Resume(kStageBattleResult, nullptr);
        moved = Pushed(kStageUnitMove);
        if (!moved) {
            EXPECT_TRUE(Returned(kStageEnemyTurn));
        }
    }
    ASSERT_TRUE(moved);
    // The move is over: the turn ends without a second action.
    Clear();
    e.Resume(kStageUnitMove, nullptr);
    EXPECT_TRUE(Returned(kStageEnemyTurn));
    Clear();
    e.Resume(kStageBarrierHit, nullptr);
    EXPECT_TRUE(Returned(kStageEnemyTurn));
}

}  // namespace

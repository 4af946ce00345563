/*
 * Runs one enemy's turn as a chain of pushed stages. Enter resets the AI state, drops out of turns
 * that are lost and asks CEnemyAi for a skill and a move; each pushed stage then comes back
 * through Resume, which picks the next step. The usual path is move, effect or normal attack,
 * result, return; an enemy that stayed put at first may move after the result. The ai member holds
 * the state between these steps.
 */
#include "battle/EnemyTurnStage.h"

#include <cstring>

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "battle/BattleTurnHud.h"
#include "game/GameSystem.h"
#include "stage/StageManager.h"

namespace {

// The skill families whose rows name their own effect stage: rows below
// 48 are magic, rows 100..149 monster skills.
struct EffectFamily {
    int firstRow, lastRow, firstStage, lastStage, base;
};
constexpr EffectFamily kEffectFamilies[] = {
    {0, 47, kStageMagicEffectFirst, kStageMagicEffectLast, kStageMagicEffectFirst},
    {100, 149, kStageMonsterSkillFirst, kStageMonsterSkillLast, kStageMonsterSkillFirst},
};

template <class Record>
void Push(int stage, int32_t arg, const Record& record) {
    g_stageManager.SetStage(stage, STAGE_PUSH, arg, AllocStageData(StageDataTypeOf(&record), &record, sizeof record));
}

void CountDown(int32_t& turns) {
    if (turns > 0) --turns;
}

}  // namespace

// Skill 105 with effect 3 gives kStageMonsterSkillFirst + 3 if that lies within the family's
// stages. Skills outside both ranges, such as 60, use the normal attack; 0 reports an effect
// outside its family.
int CEnemyTurnStage::EffectStageOf(int skill, const MagicRow& row) {
    for (const EffectFamily& f : kEffectFamilies) {
        if (skill < f.firstRow || skill > f.lastRow) continue;
        const int stage = f.base + row.v[MV_EFFECT];
        return stage >= f.firstStage && stage <= f.lastStage ? stage : 0;
    }
    return kStageNormalAttack;
}

bool CEnemyTurnStage::ValidUnit() const { return ai.enemy >= 0 && ai.enemy < kSideSlots; }

void CEnemyTurnStage::Return() { g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageEnemyTurn); }

int CEnemyTurnStage::TargetSide() const { return CEnemyAi::TargetSideOf(g_game.tables.Magic(ai.skill), ai.turned); }

// An action turned on the enemy's own side is not stopped by the barrier.
bool CEnemyTurnStage::BarrierTakesIt() const { return g_battle.partyBarrier != 0 && TargetSide() == 0; }

void CEnemyTurnStage::Enter(const StageArgs* args) {
    ai.enemy = args ? args->arg : -1;
    ai.useTableB = 0;
    ai.skill = -1;
    ai.candidate = -1;
    // A single large enemy starts as moved, so Resume ends its turn after the result.
    ai.moved = g_battle.SingleLargeEnemy() ? 1 : 0;
    ai.noAction = 0;
    ai.turned = 0;
    ai.cursor.ShowTargets(0);
    if (!ValidUnit()) {
        DebugTrace("CEnemyTurnStage // no enemy %d\n", ai.enemy);
        Return();
        return;
    }
    g_battle.RollCritical(1, ai.enemy);
    // Each enemy turn begun under time stop uses up one count and is lost.
    if (g_battle.timeStop > 0) {
        --g_battle.timeStop;
        Return();
        return;
    }
    const UnitStatus& status = g_battle.Status(1, ai.enemy);
    if (status.sleep > 0) {
        Return();
        return;
    }
    // With noAction set, Resume returns once the move is done instead of launching a skill.
    if (status.moveOnly > 0) {
        ai.noAction = 1;
        if (!ai.DecideMove()) Return();
        return;
    }
    if (!ai.ChooseAction()) {
        Return();
        return;
    }
    // When a move was pushed, the action waits until Resume sees the move stage close.
    if (!ai.DecideMove()) LaunchAction();
}

void CEnemyTurnStage::Leave() {
    if (ValidUnit()) {
        UnitStatus& status = g_battle.Status(1, ai.enemy);
        for (int32_t* turns : {&status.defenceDown, &status.berserk, &status.sleep, &status.moveOnly})
            CountDown(*turns);
    }
    if (g_battle.result == 0) ShowTurnHud(false);
}

void CEnemyTurnStage::Suspend(int) {
    HideTurnHud();
    ai.cursor.ShowMarkers(false);
}

// noAction is set before anything is pushed, so the action launches once per turn, and a move
// decided afterwards rolls from the no-action rows and ends the turn.
void CEnemyTurnStage::LaunchAction() {
    if (ai.noAction) return;
    ai.noAction = 1;
    const MagicRow* row = g_game.tables.Magic(ai.skill);
    if (!row) {
        Return();
        return;
    }
    const int stage = EffectStageOf(ai.skill, *row);
    if (stage == 0) {
        // A push of some other stage would leave this turn waiting for a
        // return that never comes: the action resolves without its effect.
        DebugTrace("CEnemyTurnStage // row %d: effect %d outside its family\n", ai.skill, row->v[MV_EFFECT]);
        RequestResult();
        return;
    }
    // Must be the table ChooseAction used, because candidate is a slot number in that table.
    const EnemyAiRow& table = ai.useTableB ? g_battle.actionB[ai.enemy] : g_battle.actionA[ai.enemy];
    BattleAction a{};
    a.skill = row->v[0];
    a.sides = TargetSide() == 0 ? 3 : 2;
    std::memcpy(a.targets, ai.cursor.area, sizeof a.targets);
    a.pose = ai.candidate >= 0 && ai.candidate < 4 ? table.pose[ai.candidate] : 0;
    a.critical = 0;
    a.caster = g_battle.Unit(1, ai.enemy).cell;
    Push(stage, 0, a);
}

// The barrier check here covers MAGIC_NORMAL rows; other types go on to the result stage even
// while the barrier stands.
void CEnemyTurnStage::RequestResult() {
    const MagicRow* row = g_game.tables.Magic(ai.skill);
    if (row && row->v[MV_TYPE] == MAGIC_NORMAL && BarrierTakesIt()) {
        g_stageManager.SetStage(kStageBarrierHit, STAGE_PUSH, 0, nullptr);
        return;
    }
    BattleResultRequest r{};
    r.attacker = ai.enemy;
    r.attackerSide = 1;
    r.skill = ai.skill;
    r.targetSide = TargetSide();
    std::memcpy(r.cells, ai.cursor.area, sizeof r.cells);
    r.noMpCost = 0;
    Push(kStageBattleResult, 0, r);
}

void CEnemyTurnStage::Resume(int closedStageId, const StageArgs*) {
    const bool effect = (closedStageId >= kStageMagicEffectFirst && closedStageId <= kStageMagicEffectLast) ||
                        (closedStageId >= kStageMonsterSkillFirst && closedStageId <= kStageMonsterSkillLast);
    if (closedStageId == kStageUnitMove) {
        g_battle.RefreshUnitSprites();
        if (ai.noAction || ai.skill < 0) Return();
        else LaunchAction();
    } else if (closedStageId == kStageNormalAttack) {
        if (BarrierTakesIt()) g_stageManager.SetStage(kStageBarrierHit, STAGE_PUSH, 0, nullptr);
        else RequestResult();
    } else if (effect) {
        RequestResult();
    } else if (closedStageId == kStageBattleResult || closedStageId == kStageBarrierHit) {
        // A second chance to move, open when the enemy stayed put before the action. If DecideMove
        // pushes a move, its close comes back to Resume with noAction set and the turn returns.
        if (g_battle.result != 0 || ai.moved || !ai.DecideMove()) Return();
    }
    // A decided battle ends the turn whatever was requested above: the
    // return is the last request, so it is the one that stands.
    if (g_battle.result != 0) Return();
}

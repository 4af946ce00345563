/*
 * Turns the script's battle commands into calls on g_battle or into stages pushed with a record
 * for them to play. The thin bodies pack loose script numbers into cells and arrays; the functions
 * after the table check cells, table rows and stage numbers first, and on a refusal they trace a
 * message and return without placing a unit or pushing a stage. Registration hands the whole name
 * table to the script host in one call.
 */
#include "battle/BattleCommands.h"

#include <algorithm>
#include <cstring>

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "battle/BattleFxPool.h"
#include "battle/BattleRequests.h"
#include "battle/TargetCursor.h"
#include "game/GameSystem.h"
#include "script/CommandHandler.h"
#include "script/CommandRegistry.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"

namespace {

// Row bases and first stages of the script's effect commands.
constexpr int kMagicRowBase = 0, kSkillRowBase = 60, kMonsterRowBase = 100, kPairRowBase = 50;

// The record's static type picks the data tag and its size, so the caller must pass the exact
// record type that the pushed stage expects.
template <class Record>
void PushWith(int stage, int32_t arg, const Record& record) {
    g_stageManager.SetStage(stage, STAGE_PUSH, arg, AllocStageData(StageDataTypeOf(&record), &record, sizeof record));
}

bool ValidCell(const CellPos& p) {
    return p.side >= 0 && p.side <= 1 && p.column >= 0 && p.column <= 2 && p.row >= 0 && p.row <= 2;
}

// The area a row's range pattern covers on the target's side at its cell,
// from a cursor of cell markers made for the purpose.
void TargetArea(const MagicRow& row, const CellPos& target, int32_t out[9]) {
    CTargetCursor cursor;
    cursor.ShowTargets(0);
    cursor.PlaceTargets(target.side, row.v[MV_RANGE], 0);
    cursor.ComputeArea(&target);
    // The size is taken from the cursor's own array because out is really a pointer here, and
    // sizeof out would give the size of a pointer.
    std::memcpy(out, cursor.area, sizeof cursor.area);
    cursor.DestroyMarkers();
}

void BodyBattleOpen() {
    g_battle.Open();
    g_game.config[CFG_SKIP] = 0;
}
void BodyBattleClose() { g_battle.Close(); }
void BodyBattleSetMap(int map, int variant) { g_battle.SetMap(map, variant); }
void BodyBattleSetFriend() { g_battle.SetFriend(); }
void BodyBattleSetEnemy(int n) { g_battle.SetEnemy(n); }
// The script supplies one number with this command, and it is ignored.
void BodyBattleRefresh(int) { g_battle.Refresh(); }
void BodyBattleStart(int argument, int retry) { g_battle.Start(argument, retry); }
void BodyBattleEnd() { g_battle.End(); }
void BodyBattleSetChara(int side, int column, int row, int id, int set) { PlaceBattleUnit(side, column, row, id, set); }
void BodyBattleRemoveChara(int id) { RemoveBattleUnits(id); }
// The nine numbers after the side keep their script order and become the cells of the result
// request.
void BodyBattleSetDamage(int side, int a, int b, int c, int d, int e, int f, int g, int h, int i) {
    const int values[9] = {a, b, c, d, e, f, g, h, i};
    RequestBattleResult(side, values);
}
// The row base is a template argument so that each family gets a plain function with the same
// signature, which the table can name. BattleCallSkill with n = 5, for example, reads table row
// 65.
template <int RowBase>
void BodyBattleCall(int as, int ac, int ar, int ts, int tc, int tr, int n) {
    RequestBattleAction(CellPos{as, ac, ar}, CellPos{ts, tc, tr}, n, RowBase);
}
void BodyBattleCallCombi(int s1, int c1, int r1, int s2, int c2, int r2, int ts, int tc, int tr, int n) {
    RequestPairAttack(CellPos{s1, c1, r1}, CellPos{s2, c2, r2}, CellPos{ts, tc, tr}, n);
}

constexpr script::CommandBody kBattleCommands[] = {
    script::Row<"BattleOpen", BodyBattleOpen>(),
    script::Row<"BattleClose", BodyBattleClose>(),
    script::Row<"BattleSetMap", BodyBattleSetMap>(),
    script::Row<"BattleSetFriend", BodyBattleSetFriend>(),
    script::Row<"BattleSetEnemy", BodyBattleSetEnemy>(),
    script::Row<"BattleRefresh", BodyBattleRefresh>(),
    script::Row<"BattleStart", BodyBattleStart>(),
    script::Row<"BattleEnd", BodyBattleEnd>(),
    script::Row<"BattleSetChara", BodyBattleSetChara>(),
    script::Row<"BattleRemoveChara", BodyBattleRemoveChara>(),
    script::Row<"BattleSetDamage", BodyBattleSetDamage>(),
    script::Row<"BattleCallMagic", BodyBattleCall<kMagicRowBase>>(),
    script::Row<"BattleCallSkill", BodyBattleCall<kSkillRowBase>>(),
    script::Row<"BattleCallMonster", BodyBattleCall<kMonsterRowBase>>(),
    script::Row<"BattleCallCombi", BodyBattleCallCombi>(),
    script::Row<"CE_Cleanup", BodyCE_Cleanup>(),
};

}  // namespace

void BodyCE_Cleanup(int steps) {
    // The pool is emptied before the blend is requested, so the picture blended to no longer holds
    // its sprites. Zero steps stop here, with nothing presented.
    g_battleFxPool.Clear();
    if (steps == 0) return;
    // A script may ask for any int of steps: a few seconds' blend at most.
    constexpr int kMostBlendSteps = 100;
    // A request for 250 steps becomes 100, which at 30 ms a step lasts 3 seconds.
    const PresentRequest blend = Crossfade(std::min(steps, kMostBlendSteps));
    // The request must be set before Present is called, and blend stays in scope until that call
    // returns.
    g_game.SetPresent(&blend, TRUE);
    g_game.Present();
}

void RegisterBattleCommands() { script::RegisterCommandBodies(kBattleCommands); }

void PlaceBattleUnit(int side, int column, int row, int id, int animSet) {
    // The cell is checked first because the side then selects both the counter and the half of the
    // unit array.
    if (!ValidCell(CellPos{side, column, row})) {
        DebugTrace("BattleSetChara // no cell %d,%d,%d\n", side, column, row);
        return;
    }
    // A side holds nine units: a tenth would take a slot of the other side.
    int& count = side == 0 ? g_battle.partyCount : g_battle.enemyCount;
    if (count >= kSideSlots) {
        DebugTrace("BattleSetChara // side %d is full\n", side);
        return;
    }
    // The side's count doubles as the index of the next slot: with two enemies placed, Unit(1, 2)
    // is slot 9 + 2 = 11. The count is raised only once the unit is set up.
    CBattleUnitSprite& u = g_battle.Unit(side, count);
    u.Init(id, animSet, 4, nullptr);
    const CellPos cell{side, column, row};
    u.SetCellXY(&cell);
    ++count;
    g_battle.RefreshUnitSprites();
}

// An id of -1 hands the removal of units to the battle itself. Any other id releases each unit in
// use that carries it, on both sides, and a free slot is passed over whatever id it still holds.
void RemoveBattleUnits(int id) {
    if (id == -1) {
        g_battle.RemoveUnits();
    } else {
        for (CBattleUnitSprite& u : g_battle.units)
            if (u.state != UNIT_FREE && u.id == id) u.Release();
    }
    g_battle.RefreshUnitSprites();
}

void RequestBattleResult(int side, const int values[9]) {
    // Without a battle there are no units to hit.
    if (!g_battle.open) {
        DebugTrace("BattleSetDamage // no battle is open\n");
        return;
    }
    BattleResultRequest r{};
    // A scripted result has no attacking side, which -1 marks.
    r.attackerSide = -1;
    r.targetSide = side;
    std::memcpy(r.cells, values, sizeof r.cells);
    PushWith(kStageBattleResult, 0, r);
}

void RequestBattleAction(const CellPos& actor, const CellPos& target, int n, int rowBase) {
    // The row is looked up by n plus the family's base, while the stage below is counted from n
    // alone.
    const MagicRow* row = g_game.tables.Magic(n + rowBase);
    if (!row || !ValidCell(actor) || !ValidCell(target)) {
        DebugTrace("BattleCall // no row %d or cell\n", n + rowBase);
        return;
    }
    const int firstStage = rowBase == kMagicRowBase   ? kStageMagicEffectFirst
                           : rowBase == kSkillRowBase ? kStageCharacterSkillFirst
                                                      : kStageMonsterSkillFirst;
    // The stage is the command's number from its family's first, and may
    // lie past the family (a special skill's number 5 is item skill 93); it
    // must be an effect stage that plays a BattleAction, never a pair
    // attack (another record) or a stage past the normal attack.
    const int stage = firstStage + n;
    // A negative n could still find a row: -1 with base 60 gives row 59, which belongs to another
    // family, so the sign is tested separately from the lookup.
    if (n < 0 || stage > kStageNormalAttack || (stage >= kStagePairAttackFirst && stage <= kStagePairAttackLast)) {
        DebugTrace("BattleCall // stage %d is not an effect of a battle action\n", stage);
        return;
    }
    BattleAction a{};
    a.skill = row->v[0];
    const bool offensive = row->v[MV_OFFENSIVE] == 1;
    // The value joins the actor's side and the row's aim: a party actor gives 1 for an offensive
    // row and 0 otherwise, an enemy actor 3 and 2.
    a.sides = actor.side == 0 ? (offensive ? 1 : 0) : (offensive ? 3 : 2);
    TargetArea(*row, target, a.targets);
    a.caster = actor;
    PushWith(stage, 0, a);
}

// Unlike the single actions, the stage here comes from the row's effect column and not from n, so
// two rows may share one effect. An effect of 2 pushes kStagePairAttackFirst + 2.
void RequestPairAttack(const CellPos& first, const CellPos& second, const CellPos& target, int n) {
    const MagicRow* row = g_game.tables.Magic(kPairRowBase + n);
    if (!row || !ValidCell(first) || !ValidCell(second) || !ValidCell(target)) {
        DebugTrace("BattleCallCombi // no row %d or cell\n", kPairRowBase + n);
        return;
    }
    PairAttackAction a{};
    a.offensive = row->v[MV_OFFENSIVE] == 1 ? 1 : 0;
    TargetArea(*row, target, a.targets);
    a.actor = first;
    a.partner = second;
    const int effect = row->v[MV_EFFECT];
    // The effect comes from table data, so it is bounded at both ends before it becomes a stage
    // number.
    if (effect < 0 || kStagePairAttackFirst + effect > kStagePairAttackLast) {
        DebugTrace("BattleCallCombi // row %d: effect %d outside the pair attacks\n", kPairRowBase + n, effect);
        return;
    }
    PushWith(kStagePairAttackFirst + effect, 0, a);
}

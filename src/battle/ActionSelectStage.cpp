/*
 * Carries an action from the choice of a target to its result. The cursor computes an area while
 * the pointer moves, KeepArea or SpecialTargets fixes the action's own copy, and MakeAction and
 * RequestResult read that copy, so it must be set before either runs. The effect and the result
 * are pushed as stages above this one, and FinishAction closes the turn. The list class beneath
 * supplies the rows and info panel for stages that first pick a row.
 */
#include "battle/ActionSelectStage.h"

#include <cstring>

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "game/GameSystem.h"
#include "gfx/DrawHelpers.h"
#include "platform/Random.h"
#include "stage/StageManager.h"

namespace bs = battle_select;

void CActionSelectStage::Suspend(int) {
    HideTurnHud();
    cursor.ShowMarkers(false);
}

bool CActionSelectStage::TakeUnit(const StageArgs* args) {
    // Missing arguments become -1 and fail the range check like any bad slot.
    unit = args ? args->arg : -1;
    if (unit >= 0 && unit < g_battle.Count(0) && unit < kSideSlots) return true;
    DebugTrace("action stage %d // no party unit %d\n", stageId, unit);
    // Slot 0 keeps later uses of the index in range. The return is already requested here, so a
    // caller that gets false must only stop.
    unit = 0;
    Return();
    return false;
}

CBattleUnitSprite& CActionSelectStage::Actor() { return g_battle.Unit(0, unit); }

void CActionSelectStage::SetUpCursor() { cursor.ShowTargets(g_battle.SingleLargeEnemy() ? 1 : 0); }

void CActionSelectStage::PlaceCursor(const MagicRow& row) {
    cursor.PlaceTargets(Offensive(row) ? 1 : 0, row.v[MV_RANGE], 1);
}

void CActionSelectStage::HoverTargets(POINT p) {
    CellPos cell{};
    // Off both grids the last area and markers stay as they were. Over the wrong side the area is
    // still computed but its markers are hidden, which is why a click goes through PickCell.
    if (g_battle.PointToCell(p, &cell)) {
        cursor.ComputeArea(&cell);
        cursor.ShowMarkers(cell.side == cursor.side);
    }
    FollowHoveredCell(unit, p);
}

bool CActionSelectStage::PickCell(POINT p) {
    CellPos cell{};
    // A refused point leaves the cursor's area untouched.
    if (!g_battle.PointToCell(p, &cell) || cell.side != cursor.side) return false;
    cursor.ComputeArea(&cell);
    return true;
}

bool CActionSelectStage::AreaHasStandingUnit() const {
    // Areas are stored row by row: k = 5 is column 2, row 1. The inexact lookup lets a single
    // large enemy count for whichever cell is marked.
    for (int k = 0; k < 9; ++k)
        if (cursor.area[k] != 0 && g_battle.FindUnitAt(CellPos{cursor.side, k % 3, k / 3}, false) >= 0) return true;
    return false;
}

void CActionSelectStage::KeepArea() { std::memcpy(area, cursor.area, sizeof area); }

void CActionSelectStage::SpecialTargets(int index) {
    // An index outside 0..4 leaves the area empty.
    std::memset(area, 0, sizeof area);
    const CellPos& own = g_battle.Unit(0, unit).cell;
    if (index >= 0 && index <= 2) {
        area[own.column + 3 * own.row] = 100;
    } else if (index == 3) {
        int standing[kSideSlots], n = 0;
        for (int i = 0; i < g_battle.Count(1); ++i)
            if (g_battle.Unit(1, i).Standing()) standing[n++] = i;
        // With no enemy left the action has no target (no draw either).
        if (n > 0) {
            // The roll picks among standing enemies, not slots: with slots 0 and 2 standing, n is
            // 2 and a remainder of 1 picks slot 2.
            const CellPos& c = g_battle.Unit(1, standing[platform::Rand() % n]).cell;
            area[c.column + 3 * c.row] = 100;
        }
    } else if (index == 4) {
        for (int32_t& v : area) v = 100;
    }
}

BattleAction CActionSelectStage::MakeAction(const MagicRow& row, int critical) const {
    BattleAction a{};
    a.skill = row.v[0];
    a.sides = Offensive(row) ? 1 : 0;
    std::memcpy(a.targets, area, sizeof a.targets);
    a.critical = critical;
    a.caster = g_battle.Unit(0, unit).cell;
    return a;
}

void CActionSelectStage::PushEffectBlock(const EffectFamily& family, int effectIndex, StageDataType type,
                                         const void* record, size_t size) {
    // The index is an offset, so a family of stages 500..509 would accept 0..9. On refusal
    // EffectEnded runs before PushEffect returns, so the calling stage must have its state ready
    // before it pushes.
    if (effectIndex < 0 || effectIndex > family.last - family.first) {
        DebugTrace("action stage %d // effect index %d outside stages %d..%d\n", stageId, effectIndex, family.first,
                   family.last);
        EffectEnded();
        return;
    }
    g_stageManager.SetStage(family.first + effectIndex, STAGE_PUSH, 0, AllocStageData(type, record, size));
}

void CActionSelectStage::PushEffect(const EffectFamily& family, int effectIndex, const BattleAction& action) {
    PushEffectBlock(family, effectIndex, kStageDataBattleAction, &action, sizeof action);
}

void CActionSelectStage::PushEffect(const EffectFamily& family, int effectIndex, const PairAttackAction& action) {
    PushEffectBlock(family, effectIndex, kStageDataPairAttack, &action, sizeof action);
}

void CActionSelectStage::RequestResult(int skill, int noMpCost) {
    BattleResultRequest r{};
    r.attacker = unit;
    r.attackerSide = 0;
    r.skill = skill;
    const MagicRow* row = g_game.tables.Magic(skill);
    // A skill without a row counts as aimed at the party's own side.
    r.targetSide = row && Offensive(*row) ? 1 : 0;
    std::memcpy(r.cells, area, sizeof r.cells);
    r.noMpCost = noMpCost;
    g_stageManager.SetStage(kStageBattleResult, STAGE_PUSH, 0, AllocStageData(kStageDataBattleResult, &r, sizeof r));
}

void CActionSelectStage::FinishAction() {
    // A nonzero result means the battle is decided, so the panels and HUD are left alone; the unit
    // is marked as having acted either way.
    if (g_battle.result == 0) {
        g_battle.ShowAllyPanel(unit);
        g_battle.RefreshUnitSprites();
        ShowTurnHud(true);
    }
    Actor().acted = 1;
    Return();
}

void CActionSelectStage::Return() { g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId); }

void CListSelectStage::OnMouseMove(POINT p) {
    if (mode == MODE_TARGET) {
        HoverTargets(p);
        return;
    }
    const int row = list.RowAt(p);
    // The row number is first turned into its listed value, then into a panel cell, since the list
    // may hold only some of the values.
    list.ShowInfo(row < 0 ? -1 : InfoCell(list.listed[row]));
    FollowHoveredCell(unit, p);
}

void CSkillList::AddRow(const RECT& source, int value) {
    // Rows past the limit are dropped. The count serves as screen position, button value and array
    // index at once, so it is raised only at the end.
    if (count >= bs::kMaxListRows) return;
    const POINT at{bs::kListOrigin.x, bs::kListOrigin.y + bs::kRowHeight * count};
    CAtlasButton& row = rows[count];
    row.Build(atlas.sheet.HasPixels() ? &atlas : nullptr, source, at, 0, count, kScreenWidgetAnchor, bs::kRowLooks);
    row.Show(false);
    controls.Add(&row);
    listed[count++] = value;
}

void CSkillList::LoadInfo(const char* path, const RECT& piece, int cellWidth, int cellHeight, POINT at,
                          const std::vector<int>& costs, POINT costAt) {
    CScreenAtlas sheet;
    if (!sheet.Load(path) || !info.Cut(&sheet, piece, 1, at.x, at.y)) {
        DebugTrace("CSkillList // no info panel %s\n", path);
        return;
    }
    info.UseCellGrid(cellWidth, cellHeight);
    CScreenAtlas digits;
    // The costs are drawn into the panel's own picture once, so showing another row later only
    // changes the cell. Without the digit sheet the panel still works, just with no costs.
    if (digits.Load(bs::kCostDigitSheet)) {
        digits.sheet.SetCellSize(bs::kCostDigitWidth, bs::kCostDigitHeight);
        for (size_t cell = 0; cell < costs.size(); ++cell) {
            RECT r;
            if (costs[cell] < 0 || !info.image.GetCellRect(static_cast<int>(cell), &r)) continue;
            DrawNumber(&info.image, r.left + costAt.x, r.top + costAt.y, costs[cell], bs::kCostDigits, bs::kCostAdvance,
                       &digits.sheet, digits.HasMask() ? &digits.mask : nullptr);
        }
    }
    info.sprite.Show(FALSE);
}

void CSkillList::ShowInfo(int cell) {
    if (!info.image.HasPixels()) return;
    if (cell < 0) {
        info.sprite.Show(FALSE);
        return;
    }
    info.sprite.SetCell(cell);
    info.sprite.Show(TRUE);
}

void CSkillList::ShowRows(bool show) {
    for (int i = 0; i < count; ++i) {
        rows[i].Show(show);
        // Showing a row does not enable it; EnableRow has to follow for the rows that may be
        // chosen.
        if (!show) rows[i].SetEnabled(false);
    }
}

int CSkillList::RowAt(POINT p) {
    for (int i = 0; i < count; ++i)
        if (rows[i].HitTest(p.x, p.y)) return i;
    return -1;
}

void CSkillList::Release() {
    // The buttons leave the control list before their widgets are released. With the count back at
    // 0, AddRow can fill the list anew.
    controls.DetachAll();
    for (CAtlasButton& row : rows) row.widget.Release();
    info.Release();
    count = 0;
}

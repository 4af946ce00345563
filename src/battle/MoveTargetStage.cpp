/*
 * Picks a party cell for one unit and hands the move to the unit move stage. Mouse moves place the
 * shared cursor sprite, and a click on a different cell goes to MoveTo, which builds one or two
 * move records. When the pushed stage closes, Resume refreshes the display and returns with the
 * cell kept in from.
 */
#include "battle/MoveTargetStage.h"

#include "battle/Battle.h"
#include "battle/BattleRequests.h"
#include "battle/CommandStage.h"
#include "battle/TargetCursor.h"
#include "platform/Messages.h"
#include "stage/StageManager.h"

namespace {

// The cell may be used only when this returns true.
bool PartyCellAt(LPARAM lParam, CellPos* cell) {
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return g_battle.PointToCell(p, cell) && cell->side == 0;
}

}  // namespace

void CMoveTargetStage::ShowMoveCursor(const CellPos* cell) {
    CSpriteImageQV& cursor = g_battle.moveCursorSprite;
    if (!cell) {
        cursor.Show(FALSE);
        return;
    }
    // The sprite is set up on its first showing only; later calls just move it.
    if (!cursor.InList()) SetUpCursorSprite(cursor, false);
    const POINT at = g_battle.GetCellPos(cell->side, cell->column, cell->row, false);
    cursor.SetPosXY(at.x, at.y);
    cursor.Show(TRUE);
}

void CMoveTargetStage::Enter(const StageArgs* args) {
    // Missing arguments or a slot out of range fall back to slot 0.
    unit = args ? args->arg : 0;
    if (unit < 0 || unit >= kSideSlots) unit = 0;
    from = g_battle.Unit(0, unit).cell;
}

// The cursor sprite belongs to g_battle, so it would stay visible after this stage if not hidden
// here.
void CMoveTargetStage::Leave() { ShowMoveCursor(nullptr); }

void CMoveTargetStage::Resume(int closedStageId, const StageArgs*) {
    if (closedStageId != kStageUnitMove) return;
    g_battle.DrawHud();
    g_battle.ShowGauges(true);
    g_battle.RefreshUnitSprites();
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageMoveTarget,
                            AllocStageData(kStageDataCellPos, &from, sizeof from));
}

void CMoveTargetStage::MoveTo(const CellPos& to) {
    const CBattleUnitSprite& u = g_battle.Unit(0, unit);
    UnitMove move{};
    int count = 1;
    move.moves[0] = UnitMoveRecord{0, unit, CellPos{0, to.column, to.row}};
    const int other = g_battle.FindUnitAt(to, true);
    if (other >= 0) {
        // A unit bound to its place by its item is not swapped.
        if (ItemHasKeyword(g_battle.Unit(0, other).stats.heldItem, "UseMP100")) return;
        // The other unit gets the mover's present cell: if the mover at column 0, row 1 clicks
        // column 2, row 1, the unit there is sent to column 0, row 1, and count is 2.
        move.moves[1] = UnitMoveRecord{0, other, u.cell};
        count = 2;
    }
    // Taken before the push, while the unit's cell is still the old one.
    from = u.cell;
    g_stageManager.SetStage(kStageUnitMove, STAGE_PUSH, count, AllocStageData(kStageDataUnitMove, &move, sizeof move));
}

int CMoveTargetStage::OnMessage(UINT msg, WPARAM, LPARAM lParam) {
    CellPos cell{};
    switch (msg) {
    case WM_MOUSEMOVE: {
        const bool onParty = PartyCellAt(lParam, &cell);
        ShowMoveCursor(onParty ? &cell : nullptr);
        FollowHoveredCell(unit, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    }
    case WM_LBUTTONUP: {
        const CellPos& here = g_battle.Unit(0, unit).cell;
        if (PartyCellAt(lParam, &cell) && (cell.column != here.column || cell.row != here.row)) MoveTo(cell);
        break;
    }
    // No cell is sent along here, unlike the return after a move.
    case WM_RBUTTONUP: g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageMoveTarget); break;
    default: break;
    }
    return 0;
}

/*
 * Lets the acting unit pick a magic from its slots, aim it and cast it. Enter fills the list, a
 * button click stores the magic in chosen, and a click on the grid launches it over the area under
 * the cursor. Resume then carries the action from the effect to the result and on to its end. The
 * inherited mode tells whether a left click may cast.
 */
#include "battle/MagicSelectStage.h"

#include "battle/Battle.h"
#include "game/GameSystem.h"

namespace bs = battle_select;

namespace {

// Gives -1 for a magic without a row, which as a price any MP of 0 or more would meet; Enter keeps
// such magics off the list.
int MpCost(int magic) {
    const MagicRow* row = g_game.tables.Magic(magic);
    return row ? row->v[MV_MP_COST] : -1;
}

}  // namespace

void CMagicSelectStage::Enter(const StageArgs* args) {
    if (!TakeUnit(args)) return;
    list.LoadSheet(bs::kMagicSheet);
    // A slot whose magic the tables or the sheet do not hold is left out.
    for (int32_t magic : Actor().stats.magicSlots)
        if (magic >= 0 && magic < bs::kMagicKinds && g_game.tables.Magic(magic))
            list.AddRow(bs::MagicRowSource(magic), magic);
    std::vector<int> costs(2 * bs::kMagicsPerHalf, -1);
    for (int k = 0; k < bs::kMagicsPerHalf; ++k) {
        // The two halves alternate: magic 3 fills entry 6, and magic 3 + kMagicsPerHalf fills
        // entry 7.
        costs[static_cast<size_t>(2 * k)] = MpCost(k);
        costs[static_cast<size_t>(2 * k + 1)] = MpCost(k + bs::kMagicsPerHalf);
    }
    list.LoadInfo(bs::kMagicInfoSheet, bs::kMagicInfoPiece, bs::kMagicInfoCellWidth, bs::kMagicInfoCellHeight,
                  bs::kMagicInfoAt, costs, bs::kMagicCostAt);
    RefreshRows(true);
    SetUpCursor();
}

void CMagicSelectStage::RefreshRows(bool enable) {
    mode = MODE_LIST;
    list.ShowRows(true);
    for (int i = 0; i < list.count; ++i) list.EnableRow(i, enable && Actor().stats.Mp() >= MpCost(list.listed[i]));
    cursor.ShowMarkers(false);
}

void CMagicSelectStage::SelectMagic() {
    mode = MODE_TARGET;
    if (const MagicRow* row = g_game.tables.Magic(chosen)) PlaceCursor(*row);
    list.ShowInfo(-1);
    list.ShowRows(false);
}

void CMagicSelectStage::LaunchMagic() {
    const MagicRow* row = g_game.tables.Magic(chosen);
    if (!row) return;
    KeepArea();
    PushEffect(kMagicEffects, row->v[MV_EFFECT], MakeAction(*row, g_battle.critical[unit]));
}

void CMagicSelectStage::Resume(int closedStageId, const StageArgs*) {
    if (InFamily(kMagicEffects, closedStageId)) {
        EffectEnded();
    } else if (closedStageId == kStageBattleResult) {
        int32_t& extra = g_battle.Status(0, unit).extraMagic;
        // Counts down only after the result has closed, and never below zero through this step.
        if (extra > 0) --extra;
        FinishAction();
    }
}

int CMagicSelectStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    list.Dispatch(msg, wParam, lParam);
    const POINT p = MessagePoint(lParam);
    switch (msg) {
    case WM_MOUSEMOVE: OnMouseMove(p); break;
    case WM_LBUTTONUP:
        if (mode == MODE_TARGET && PickCell(p) && AreaHasStandingUnit()) LaunchMagic();
        break;
    case WM_RBUTTONUP:
        if (mode == MODE_TARGET) RefreshRows(true);
        else Return();
        break;
    case UIM_BUTTON_CLICK:
        // lParam is a row of the list, so it is checked against the count before it indexes
        // listed.
        if (wParam != 0 || lParam < 0 || lParam >= list.count) break;
        chosen = list.listed[lParam];
        // This also sets the mode back to the list; SelectMagic must come after it to switch to
        // aiming.
        RefreshRows(false);
        if (chosen == kUntargetedMagic) {
            list.ShowRows(false);
            // The area has to be computed before LaunchMagic, which keeps whatever area the cursor
            // holds.
            cursor.ComputeAreaAt(1, 0, 0);
            cursor.ShowMarkers(false);
            LaunchMagic();
        } else {
            SelectMagic();
        }
        break;
    default: break;
    }
    return 0;
}

/*
 * Offers the pair attacks open to the acting unit, then aims and launches the chosen one. Enter
 * lists the pairs that pass PairAttackPossible, SelectPartner switches from the list to aiming,
 * and a click on a cell builds the action. Resume asks for the result after the effect and
 * finishes the action after the result.
 */
#include "battle/PairAttackSelectStage.h"

#include <cstring>

#include "battle/Battle.h"
#include "battle/PairAttackRules.h"
#include "game/GameSystem.h"

namespace bs = battle_select;

namespace {

const MagicRow* PairRow(int pair) { return g_game.tables.Magic(kPairAttackFirstRow + pair); }

}  // namespace

void CPairAttackSelectStage::Enter(const StageArgs* args) {
    if (!TakeUnit(args)) return;
    list.LoadSheet(bs::kPairSheet);
    std::vector<int> costs(bs::kPairs, -1);
    for (int j = 0; j < bs::kPairs; ++j) {
        const MagicRow* row = PairRow(j);
        if (!row) continue;
        // Filled before the possibility check, so pairs left off the list have their cost too.
        costs[static_cast<size_t>(j)] = row->v[MV_MP_COST];
        if (!PairAttackPossible(unit, j)) continue;
        list.AddRow(bs::PairRowSource(j), j);
        // The row just added is the last one. A pair the unit can't pay for stays listed but
        // disabled, so it still keeps the stage open.
        list.EnableRow(list.count - 1, Actor().stats.Mp() >= row->v[MV_MP_COST]);
    }
    list.LoadInfo(bs::kPairInfoSheet, bs::kPairInfoPiece, bs::kPairInfoCellWidth, bs::kPairInfoCellHeight,
                  bs::kPairInfoAt, costs, bs::kPairCostAt);
    if (list.count == 0) {
        Return();
        return;
    }
    list.ShowRows(true);
    SetUpCursor();
}

void CPairAttackSelectStage::SelectPartner(int row) {
    // Rows are packed: with only pairs 1 and 3 listed, row 1 means pair 3.
    pair = list.listed[row];
    mode = MODE_TARGET;
    // Enter lists only pairs whose row exists, so the pointer is not null here.
    PlaceCursor(*PairRow(pair));
    list.ShowInfo(-1);
    list.ShowRows(false);
}

void CPairAttackSelectStage::LaunchPairAttack() {
    const MagicRow& row = *PairRow(pair);
    KeepArea();
    PairAttackAction a{};
    a.offensive = Offensive(row) ? 1 : 0;
    std::memcpy(a.targets, area, sizeof a.targets);
    a.actor = Actor().cell;
    const int partner = PairPartnerSlot(pair);
    // The partner is looked up again by id, and its cell is copied only if one is standing.
    if (partner >= 0) a.partner = g_battle.Unit(0, partner).cell;
    PushEffect(kPairEffects, row.v[MV_EFFECT], a);
}

// Results go by skill row, so pair 3 is sent as row 53.
void CPairAttackSelectStage::EffectEnded() { RequestResult(kPairAttackFirstRow + pair, 0); }

void CPairAttackSelectStage::Resume(int closedStageId, const StageArgs*) {
    if (InFamily(kPairEffects, closedStageId)) EffectEnded();
    else if (closedStageId == kStageBattleResult) FinishAction();
}

int CPairAttackSelectStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    list.Dispatch(msg, wParam, lParam);
    const POINT p = MessagePoint(lParam);
    switch (msg) {
    case WM_MOUSEMOVE: OnMouseMove(p); break;
    case UIM_BUTTON_CLICK:
        // The mode check stops a second choice once aiming has begun.
        if (wParam == 0 && lParam >= 0 && lParam < list.count && mode == MODE_LIST) SelectPartner(lParam);
        break;
    case WM_LBUTTONUP:
        // No unit needs to stand in the area: the result then finds none.
        if (mode == MODE_TARGET && PickCell(p)) LaunchPairAttack();
        break;
    case WM_RBUTTONUP: Return(); break;
    default: break;
    }
    return 0;
}

/*
 * Passes the calls of the turn stages on to g_battle, keeping no state of its own. HideTurnHud()
 * also closes both status panels, which ShowTurnHud() does not reopen; FollowHoveredCell() is what
 * shows them again.
 */
#include "battle/BattleTurnHud.h"

#include "battle/Battle.h"

void CBattleUnitsStage::Update() { g_battle.UpdateUnits(); }

void HideTurnHud() {
    g_battle.ShowAllyPanel(-1);
    g_battle.ShowEnemyPanel(-1);
    g_battle.ShowTurnOrder(false);
    g_battle.ShowGauges(false);
    g_battle.ShowTurnCount(false);
}

void ShowTurnHud(bool redrawPanels) {
    g_battle.ShowTurnOrder(true);
    if (redrawPanels) g_battle.DrawHud();
    g_battle.ShowGauges(true);
    g_battle.ShowTurnCount(true);
}

void FollowHoveredCell(int actingUnit, POINT screenPoint) {
    CellPos cell{};
    int hoveredSide = 0, hovered = actingUnit;
    if (!g_battle.PointToCell(screenPoint, &cell)) {
        g_battle.ShowAllyPanel(actingUnit);
        g_battle.ShowEnemyPanel(-1);
    } else if (cell.side == 1) {
        // On an enemy cell the result is passed on even if no unit was found, whereas a party cell
        // falls back to the acting unit when the index is negative.
        const int enemy = g_battle.FindUnitAt(cell, false);
        g_battle.ShowAllyPanel(actingUnit);
        g_battle.ShowEnemyPanel(enemy);
        hoveredSide = 1;
        hovered = enemy;
    } else {
        const int unit = g_battle.FindUnitAt(cell, false);
        hovered = unit >= 0 ? unit : actingUnit;
        g_battle.ShowAllyPanel(hovered);
        g_battle.ShowEnemyPanel(-1);
    }
    g_battle.HighlightTurnIcon(hoveredSide, hovered);
}

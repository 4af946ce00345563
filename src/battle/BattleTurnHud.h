// What the stages of a turn share: the units keep animating under every
// menu, the HUD parts they hide and show together, and the status panels
// and turn icons that follow the cell under the mouse.
#pragma once

#include "platform/Types.h"
#include "stage/Stage.h"

// A battle stage whose frame only advances the units (the menus and target
// pickers of a turn).
class CBattleUnitsStage : public CStage {
public:
    void Update() override;
};

// Both status panels, the turn icons, the unit panels and the turn counter
// hidden (a stage of the turn is covered by an effect).
void HideTurnHud();
// The turn icons, the unit panels (redrawn first when asked) and the turn
// counter shown again.
void ShowTurnHud(bool redrawPanels);
// The status panels and the raised turn icons follow the cell under the
// screen point: an enemy shows its panel beside the acting unit's; a party
// unit (the acting unit on an empty cell) shows its own and hides the enemy
// panel; off the grids the acting unit's panel alone.
void FollowHoveredCell(int actingUnit, POINT screenPoint);

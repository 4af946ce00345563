// Where a party unit moves (stage 37): a diamond follows the mouse over the
// party grid; a click on another cell pushes the unit move (121), swapping
// places with a unit standing there; the stage then hands the command stage
// the cell the unit came from, so the move can be undone. A right click
// goes back without moving.
#pragma once

#include <cstdint>

#include "battle/BattleTurnHud.h"
#include "battle/UnitStats.h"

class CMoveTargetStage : public CBattleUnitsStage {
public:
    CMoveTargetStage() { stageId = kStageMoveTarget; }

    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Resume(int closedStageId, const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The move cursor on that party cell, or hidden for none.
    static void ShowMoveCursor(const CellPos* cell);

    int32_t unit = 0;
    CellPos from{0, 0, 0};

private:
    void MoveTo(const CellPos& to);
};

// The magic stage (38): the acting unit's magic slots as a list with the
// hovered magic's info panel; a magic the unit can pay for is chosen, then
// its target (magic 21 needs none), and the effect, the result and the
// return follow. A right click goes back from the target to the list, and
// from the list out of the stage.
#pragma once

#include "battle/ActionSelectStage.h"

class CMagicSelectStage : public CListSelectStage {
public:
    // The magic that covers the party without a target.
    static constexpr int kUntargetedMagic = 21;

    CMagicSelectStage() { stageId = kStageMagicSelect; }
    void Enter(const StageArgs* args) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The list shown; each row's button enabled while the unit's MP reach
    // its cost (enable), or all disabled.
    void RefreshRows(bool enable);
    void SelectMagic();
    void LaunchMagic();

    int32_t chosen = -1;

protected:
    void EffectEnded() override { RequestResult(chosen, 0); }
    int InfoCell(int magic) const override { return battle_select::MagicInfoCell(magic); }
};

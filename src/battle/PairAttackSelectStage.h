// The pair-attack stage (40): the pair attacks the unit can open (partner
// standing next to it and strong enough) as a list with the hovered pair's
// info panel; a pair the unit can pay for is chosen, then any cell of the
// target side, and the effect, the result and the return follow. A right
// click leaves.
#pragma once

#include "battle/ActionSelectStage.h"

class CPairAttackSelectStage : public CListSelectStage {
public:
    CPairAttackSelectStage() { stageId = kStagePairAttackSelect; }
    void Enter(const StageArgs* args) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void SelectPartner(int row);
    void LaunchPairAttack();

    int32_t pair = -1;

protected:
    void EffectEnded() override;
};

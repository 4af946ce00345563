// The item stage (41): the held item's skill row is aimed like a magic (a
// special row 60..64 needs no aim), the character cut-in plays, then the
// effect and the result; the item is used up for the battle. An item
// without a row wins the battle outright when it has "Win", and otherwise
// does nothing.
#pragma once

#include "battle/ActionSelectStage.h"

class CItemUseStage : public CActionSelectStage {
public:
    static constexpr int kFirstSpecialRow = 60, kLastSpecialRow = 64;

    CItemUseStage() { stageId = kStageItemUse; }
    void Enter(const StageArgs* args) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void PushCutIn();
    void PreviewArea();
    void LaunchAction();

    int32_t row = -1;  // the held item's skill row

protected:
    void EffectEnded() override { RequestResult(row, 1); }

private:
    void ShowVictory();
};

// The special skill stage (39): the acting character's own special (ids
// 0..4, skill rows 60..64) is launched at once on the targets its index
// gives; the result and the return follow.
#pragma once

#include "battle/ActionSelectStage.h"

class CSpecialSelectStage : public CActionSelectStage {
public:
    static constexpr int kSpecials = 5;
    static constexpr int kFirstRow = 60;

    CSpecialSelectStage() { stageId = kStageSpecialSelect; }
    void Enter(const StageArgs* args) override;
    void Resume(int closedStageId, const StageArgs* args) override;

    void LaunchSpecial();

    int32_t special = -1;

protected:
    void EffectEnded() override { RequestResult(kFirstRow + special, 0); }
};

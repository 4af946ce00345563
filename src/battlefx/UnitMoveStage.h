// The unit move (stage 121): one unit slides to a new cell, or two swap
// cells, over eight frames; the battle's data takes the new cells at once.
#pragma once

#include <cstdint>

#include "stage/Stage.h"
#include "stage/StageIds.h"

class CUnitMoveStage : public CStage {
public:
    static constexpr int kSlideFrames = 8;

    struct Move {
        int32_t inUse;
        int32_t side, index;
        int32_t newX, newY;
        int32_t oldX, oldY;
        double stepX, stepY;
    };

    CUnitMoveStage() { stageId = kStageUnitMove; }
    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Update() override;

    int32_t frame = 0;
    int32_t moveCount = 0;
    Move moves[2]{};
};

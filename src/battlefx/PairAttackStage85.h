// The third pair attack: a burst on every cell of the target grid, one
// after another, under a cross.
#pragma once

#include "battlefx/PairAttackStage.h"

class CPairAttackStage85 : public CPairAttackStage {
public:
    // The cells' burst and the cross, under the effect sheets.
    static constexpr const char* kCellSheet = "EFA16_003";
    static constexpr const char* kCrossSheet = "EFA16_001";

    CPairAttackStage85() : CPairAttackStage(kStagePairAttackFirst + 2) {}
    void Setup() override;
    bool Effect(int n) override;

    PairBursts cells;
    CTileSet crossTiles;
    CSpriteTileQV cross;  // X
};

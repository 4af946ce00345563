// The fourth pair attack: a spirit flies its path over the field, then
// five bursts.
#pragma once

#include "battlefx/PairAttackStage.h"

class CPairAttackStage86 : public CPairAttackStage {
public:
    static constexpr int kPathPoints = 22;
    static constexpr const char* kBurstSheet = "EFA25_001";
    static constexpr const char* kFlyerSheet = "EFA25_000";
    // Where the bursts stand, from the normal view's top-left corner.
    static constexpr POINT kBurstPoints[5] = {{451, 36}, {582, 77}, {274, 76}, {414, -82}, {436, 171}};
    static constexpr int kFlyerTiles = 11;  // the path shows tiles 0..10
    CPairAttackStage86() : CPairAttackStage(kStagePairAttackFirst + 3) {}
    void Setup() override;
    bool Effect(int n) override;

    PairBursts bursts;
    CTileSet flyerTiles;
    CSpriteTileQV flyer;  // M
};

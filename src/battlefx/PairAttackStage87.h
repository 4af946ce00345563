// The fifth pair attack: seventeen bursts over the field, staggered.
#pragma once

#include "battlefx/PairAttackStage.h"

class CPairAttackStage87 : public CPairAttackStage {
public:
    static constexpr const char* kBurstSheet = "EFA26_000";
    // Where the bursts stand, from the normal view's top-left corner.
    static constexpr POINT kBurstPoints[17] = {
        {359, -134}, {432, -76}, {504, -98}, {504, -148}, {332, -92},  {583, -134}, {547, -181}, {466, -41}, {538, -224},
        {528, -47},  {628, -51}, {712, -114}, {686, -144}, {610, -87}, {411, -143}, {687, -76},  {540, 0},
    };

    CPairAttackStage87() : CPairAttackStage(kStagePairAttackLast) {}
    void Setup() override;
    bool Effect(int n) override;

    PairBursts bursts;
};

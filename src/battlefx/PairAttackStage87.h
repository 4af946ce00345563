// The fifth pair attack: seventeen bursts over the field, staggered.
#pragma once

#include "battlefx/PairAttackStage.h"

class CPairAttackStage87 : public CPairAttackStage {
public:
    static constexpr const char* kBurstSheet = "EFA26_000";

    CPairAttackStage87() : CPairAttackStage(kStagePairAttackLast) {}
    void Setup() override;
    bool Effect(int n) override;

    PairBursts bursts;
};

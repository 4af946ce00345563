// The first two pair attacks: the screen flashes white, flickering, then
// fades (stage 83); the same with the targets reeling (84).
#pragma once

#include "battlefx/PairAttackStage.h"

class CPairAttackStage83 : public CPairAttackStage {
public:
    CPairAttackStage83() : CPairAttackStage83(kStagePairAttackFirst) {}
    void Setup() override;
    bool Effect(int n) override;

    CCellImage whiteImage;
    CSpriteImageSV white;  // W

protected:
    explicit CPairAttackStage83(int id) : CPairAttackStage(id) {}
    // The flicker (n 0..39) and the fade (40..71).
    void Flash(int n);
};

class CPairAttackStage84 : public CPairAttackStage83 {
public:
    CPairAttackStage84() : CPairAttackStage83(kStagePairAttackFirst + 1) {}
    bool Effect(int n) override;
};

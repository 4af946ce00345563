// The jumps of four heroines to the opposite corners of the party grid
// (stage 127), and the same leap with a fifth stepping to the centre (128).
#pragma once

#include "battlefx/SpecialCutInStage.h"

class CSpecialCutInStage127 : public CSpecialCutInStage {
public:
    CSpecialCutInStage127() : CSpecialCutInStage127(kStageSpecialCutInFirst, 4) {}
    void Setup() override;
    void Step() override;

    // Top-left corners of the units, then the apex of the leap.
    POINT corners[5]{};
    int32_t apexY = 0;

protected:
    CSpecialCutInStage127(int id, int units) : CSpecialCutInStage(id), units_(units) {}

private:
    // Every unit on its cell of the phase (0 before the leap, 1 after it).
    void PlaceAll(int phase);
    // The leap's frame n of its rise (phase 0) or its fall (phase 1).
    void Leap(int phase, int n);
    int units_;
};

class CSpecialCutInStage128 : public CSpecialCutInStage127 {
public:
    CSpecialCutInStage128() : CSpecialCutInStage127(kStageSpecialCutInFirst + 1, 5) {}
};

// Two heroines swap sides of the party grid with a jump (stage 135).
#pragma once

#include "battlefx/SpecialCutInStage.h"

class CSpecialCutInStage135 : public CSpecialCutInStage {
public:
    CSpecialCutInStage135() : CSpecialCutInStage(kStageSpecialCutInFirst + 8) {}
    void Setup() override;
    void Step() override;

    POINT corners[2]{};
};

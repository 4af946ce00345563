// The united attack (stage 133 after the four transformations, 138 after
// the two): a light rises, a heroine's portrait comes in with the request's
// voice line, the screen flashes white, the emblems on the field converge,
// a burst and two rings explode and one final emblem stays.
#pragma once

#include "battlefx/SpecialCutInStage.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"

struct UnitedAttackRow;

class CSpecialCutInStage133 : public CSpecialCutInStage {
public:
    CSpecialCutInStage133() : CSpecialCutInStage133(kStageSpecialCutInFirst + 6) {}
    void Setup() override;
    void Step() override;

    static constexpr int kMaxUnits = 4, kEchoes = 5;
    int32_t sequenceIndex[kMaxUnits]{};
    CCellImage lightImage;
    CNamedAlphaPlane lightMask;
    CSpriteImageSV light;
    CCellImage portraitImage;
    CNamedAlphaPlane portraitMask;
    CSpriteImageSV echoes[kEchoes];
    CSpriteImageSV portrait;
    int32_t echoStart[kEchoes]{};
    CCellImage whiteImage;
    CSpriteImageSV white;
    double emblemStep[kMaxUnits][2]{};
    CCellImage burstImage;
    CSpriteImageSV burst;
    CCellImage ringImages[2];
    CSpriteImageSV rings[2];

protected:
    explicit CSpecialCutInStage133(int id) : CSpecialCutInStage(id) {}

private:
    const UnitedAttackRow& Row() const;
    bool PortraitStep(int n);
};

// 138 for the pair (also built for the ids 141 and 143, which nothing
// requests).
class CSpecialCutInStage138 : public CSpecialCutInStage133 {
public:
    explicit CSpecialCutInStage138(int id = kStageSpecialCutInFirst + 11) : CSpecialCutInStage133(id) {}
};

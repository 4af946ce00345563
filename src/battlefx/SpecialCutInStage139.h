// Two portraits circle the screen and burst outward, the pair's attack
// strikes and the screen ends white (stages 139 and 140, two endings of the
// same attack).
#pragma once

#include "battlefx/SpecialCutInStage.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"

class CSpecialCutInStage139 : public CSpecialCutInStage {
public:
    CSpecialCutInStage139() : CSpecialCutInStage139(kStageSpecialCutInFirst + 12) {}
    void Setup() override;
    void Step() override;

    static constexpr int kPortraits = 2, kEchoes = 5;
    int32_t sequenceIndex = 0;  // underlay 1 (140)
    CCellImage lightImage;
    CNamedAlphaPlane lightMask;
    CSpriteImageSV light;
    CTileSet portraitTiles[kPortraits];
    CSpriteTileSV portraits[kPortraits];
    CCellImage portraitImages[kPortraits];
    CAlphaPlane portraitPlanes[kPortraits];
    CSpriteImageSV echoes[kPortraits][kEchoes];
    int32_t echoStart[kPortraits][kEchoes]{};
    CCellImage burstImage;
    CSpriteImageSV burst;

protected:
    explicit CSpecialCutInStage139(int id) : CSpecialCutInStage(id) {}

private:
    bool Is140() const { return stageId == kStageSpecialCutInFirst + 13; }
    // The echo burst's frame n; true when every echo is done.
    bool EchoStep(int n);
};

class CSpecialCutInStage140 : public CSpecialCutInStage139 {
public:
    CSpecialCutInStage140() : CSpecialCutInStage139(kStageSpecialCutInFirst + 13) {}
};

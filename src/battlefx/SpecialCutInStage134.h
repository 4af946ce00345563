// The four close-ups at once, blown apart into a white screen (stage 134).
#pragma once

#include "battlefx/SpecialCutInStage.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"

class CSpecialCutInStage134 : public CSpecialCutInStage {
public:
    CSpecialCutInStage134() : CSpecialCutInStage(kStageSpecialCutInFirst + 7) {}
    void Setup() override;
    void Step() override;

    static constexpr int kBursts = 5, kCloseUps = 4;
    int32_t sequenceIndex = 0;
    CCellImage burstImage;
    CSpriteImageSV bursts[kBursts];
    int32_t burstStart[kBursts]{};
    CTileSet closeUpTiles[kCloseUps];
    CSpriteTileSV closeUps[kCloseUps];
};

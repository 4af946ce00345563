// The seals: the whole party's close-ups come in one by one with their
// voices, then all six heroines together, the screen flashes white and
// three effect layers seal the field (stage 142; 144 first brings five
// further characters, whose close-ups stay on screen).
#pragma once

#include "battlefx/SpecialCutInStage.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"

struct SealRow;

class CSpecialCutInStage142 : public CSpecialCutInStage {
public:
    CSpecialCutInStage142() : CSpecialCutInStage142(kStageSpecialCutInFirst + 15) {}
    void Setup() override;
    void Step() override;

    static constexpr int kMaxCloseUps = 11;
    CNamedAlphaPlane ruleMask;
    CTileSet closeUpTiles[kMaxCloseUps];
    CSpriteTileSV closeUps[kMaxCloseUps];
    CCellImage whiteImage;
    CSpriteImageSV white;
    int32_t current = 0;
    int32_t sequenceIndex = 0;  // underlay 2

protected:
    explicit CSpecialCutInStage142(int id) : CSpecialCutInStage(id) {}

private:
    const SealRow& Row() const;
};

class CSpecialCutInStage144 : public CSpecialCutInStage142 {
public:
    CSpecialCutInStage144() : CSpecialCutInStage142(kStageSpecialCutInLast) {}
};

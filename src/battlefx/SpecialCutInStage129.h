// One heroine transforms (stages 129..132, 136, 137; the id chooses who):
// her transformation pose, a close-up that slides in with her voice line, a
// rule fade, and her emblem flashing onto the field, where it stays.
#pragma once

#include "battlefx/SpecialCutInStage.h"
#include "gfx/AlphaPlane.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"

struct TransformationRow;

class CSpecialCutInStage129 : public CSpecialCutInStage {
public:
    explicit CSpecialCutInStage129(int id) : CSpecialCutInStage(id) {}
    void Setup() override;
    void Step() override;

    int32_t slot = 0;
    int32_t animationSet = 0;
    CNamedAlphaPlane ruleMask;
    CTileSet closeUpTiles;
    CSpriteTileSV closeUp;

private:
    const TransformationRow& Row() const;
};

// 136 and 137 run the same with no pause between the pose and the close-up.
class CSpecialCutInStage136 : public CSpecialCutInStage129 {
public:
    explicit CSpecialCutInStage136(int id) : CSpecialCutInStage129(id) {}
};

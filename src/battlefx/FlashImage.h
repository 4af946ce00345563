// A flash over the field: a sheet turned into one picture with its alpha
// plane, drawn by level through the plane and grown around a fixed centre
// (the picture is stretched; what it draws from stays inside it).
#pragma once

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"

class CFlashImage {
public:
    // Hidden until grown; false when the sheet has no picture to show.
    bool Load(CTileSet& sheet, int depth);
    // The flash w x h centred on (x, y), at that level.
    void Grow(int w, int h, POINT centre, int level);
    void SetLevel(int level);
    void Hide();
    void Release();
    const CSprite& Sprite() const { return sprite_; }

private:
    CCellImage image_;
    CAlphaPlane plane_;
    CSpriteImageQV sprite_;
    bool loaded_ = false;
};

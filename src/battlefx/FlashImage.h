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
    void SetStyle(int style, int param = 0);
    // Cells of w x h (the picture is cut into a row of them).
    void SetCellSize(int w, int h) { image_.SetCellSize(w, h); }
    // The top-left w x h of the picture (no more than it has), unstretched,
    // centred on that point.
    void Cut(int w, int h, POINT centre);
    void Hide();
    void Release();
    const CSprite& Sprite() const { return sprite_; }

private:
    CCellImage image_;
    CAlphaPlane plane_;
    CSpriteImageQV sprite_;
    bool loaded_ = false;
};

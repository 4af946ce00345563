// Small helpers of the training screens' sprites.
#pragma once

#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"

// Changes the tile a placed tile sprite shows, where it stands (SetTile
// would move it back to (0, 0) and on top of its layer); FALSE, and hidden,
// for a tile the set does not have.
inline BOOL ShowTileFrame(CSpriteTileSV& sprite, CTileSet& set, int tile) {
    if (tile < 0 || tile >= set.TileCount()) {
        sprite.Show(FALSE);
        return FALSE;
    }
    sprite.tileSet = &set;
    sprite.tileIndex = tile;
    sprite.Invalidate();
    sprite.Show(TRUE);
    return TRUE;
}

// A full-screen picture shown at (0, 0) above the screen anchor.
inline BOOL ShowBackdrop(CCellImage& image, CSpriteImageSV& sprite, const char* path, int anchor) {
    if (!image.LoadBmp(path)) return FALSE;
    sprite.SetImage(&image, 0);
    sprite.SetPosXY(0, 0);
    sprite.PlaceAboveSV(anchor);
    sprite.Show(TRUE);
    return TRUE;
}

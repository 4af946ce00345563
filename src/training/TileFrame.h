// Changing the tile a placed tile sprite shows: SetTile would move it back
// to (0, 0) and on top of its layer.
#pragma once

#include "gfx/Sprite.h"
#include "gfx/TileSet.h"

// Shows `tile` of `set` where the sprite stands; FALSE (and hidden) for a
// tile the set does not have.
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

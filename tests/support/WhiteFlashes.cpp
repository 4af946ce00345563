/*
 * During special cut-ins, looks for visible world-layer tiles drawn fully white whose picture is
 * opaque at all four corners, which would show as a white box instead of a figure's outline. The
 * corner test needs the tile set's alpha plane, so its answer is cached by source name and tile.
 */
#include "support/WhiteFlashes.h"

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/SpriteLayer.h"
#include "gfx/TileSet.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"

namespace testing_support {

namespace {

constexpr int32_t kWhite = 0xFFFFFF;

bool FullWhite(const CSprite& s) {
    return (s.style.style == SPRITE_MIX || s.style.style == SPRITE_FLAT) && s.style.param1 == kWhite &&
           s.style.param0 >= 255;
}

}  // namespace

bool WhiteFlashes::OpaqueToItsCorners(CTileSet& tiles, int tile) {
    const auto key = std::make_pair(tiles.SourceName(), tile);
    if (auto it = corners_.find(key); it != corners_.end()) return it->second;
    CAlphaPlane plane;
    // Stays false when no image can be made, and that answer is cached too, so it isn't tried
    // again.
    bool opaque = false;
    if (tiles.ToImage(nullptr, &plane)) {
        // Tiles lie side by side: with a width of 48, tile 2 spans x 96 to 143.
        const int w = tiles.TileWidth(), h = tiles.TileHeight(), x0 = tile * w;
        opaque = plane.Get(x0, 0) != 0 && plane.Get(x0 + w - 1, 0) != 0 && plane.Get(x0, h - 1) != 0 &&
                 plane.Get(x0 + w - 1, h - 1) != 0;
    }
    corners_.emplace(key, opaque);
    return opaque;
}

void WhiteFlashes::AfterFrame() {
    const int top = g_stageManager.GetTopStageId();
    if (top < kStageSpecialCutInFirst || top > kStageSpecialCutInLast) return;
    for (LinkNode* n = g_worldLayer.list.Head(); n; n = n->next) {
        CSprite* s = n->Owner<CSprite>();
        if (!s->visible || s->kind != CSprite::KIND_TILE || !s->tileSet || !FullWhite(*s)) continue;
        if (s->tileIndex < 0 || s->tileIndex >= s->tileSet->TileCount()) continue;
        if (OpaqueToItsCorners(*s->tileSet, s->tileIndex))
            boxes_.insert(std::to_string(top) + ":" + s->tileSet->SourceName());
    }
}

}  // namespace testing_support

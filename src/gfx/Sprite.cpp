/*
 * Keeps sprites in their layer's draw list, tells the layer which areas to redraw, and draws each
 * sprite by its style. A constructor of a concrete class picks the layer; SetImage or SetTile then
 * fills in the picture and links the sprite, after which it can be placed among the layer's
 * anchors and moved. The layer is told through SpriteJoins and SpriteLeaves about sprites that are
 * both linked and visible, so every change to either state goes through Show, Relink or Detach.
 * Render passes to RenderImage or RenderTile, which choose the blit.
 */
#include "gfx/Sprite.h"

#include <algorithm>
#include <typeinfo>

#include "base/DebugTrace.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/SpriteLayer.h"
#include "gfx/TileSet.h"

CSprite::CSprite() : node(this) {}

// Unlinks the node so that the list never points at a dead sprite. The derived part is already
// gone here, so virtual calls and typeid see a plain CSprite.
CSprite::~CSprite() { Detach(); }

void CSprite::Invalidate() {
    if (layer_ && layer_->Created()) layer_->Invalidate(&dest);
}

// Relinks with no sprite to stand before, which gives up any earlier place in the list. Placement
// calls therefore belong after Attach, and after SetImage or SetTile, which call it.
void CSprite::Attach() {
    if (!layer_) return;
    Relink(nullptr);
    Show(TRUE);
}

void CSprite::Detach() {
    if (!layer_) return;
    if (inList_) {
        if (visible) layer_->SpriteLeaves(this);
        layer_->list.Unlink(&node);
        // Cleared before Show(FALSE), which would otherwise report SpriteLeaves a second time;
        // Show then only drops the flag and invalidates the area the sprite covered.
        inList_ = false;
    }
    Show(FALSE);
}

void CSprite::SetDestRect(const RECT* rect) {
    // Both the old and the new rectangle need redrawing, so the layer is told before and after the
    // change.
    Invalidate();
    dest = *rect;
    Invalidate();
}

void CSprite::SetPosXY(int x, int y) {
    RECT r{x, y, x + (dest.right - dest.left), y + (dest.bottom - dest.top)};
    SetDestRect(&r);
}

void CSprite::MoveBy(int dx, int dy) {
    Invalidate();  // the old place too, or a visible sprite leaves a trail
    dest.left += dx;
    dest.right += dx;
    dest.top += dy;
    dest.bottom += dy;
    Invalidate();
}

void CSprite::SetCenter(int x, int y) {
    const int w = dest.right - dest.left, h = dest.bottom - dest.top;
    Invalidate();
    // The right and bottom edges are counted from the left and top so that odd sizes survive the
    // halving: w = 5 at x = 10 gives 8..13, while x + w / 2 would end at 12.
    dest = RECT{x - w / 2, y - h / 2, x - w / 2 + w, y - h / 2 + h};
    Invalidate();
}

// SpriteLeaves runs while the sprite still counts as visible and SpriteJoins once it does again. A
// call that changes nothing reports neither but still invalidates dest.
void CSprite::Show(BOOL show) {
    const BOOL was = visible;
    if (inList_ && was && !show) layer_->SpriteLeaves(this);
    visible = show ? TRUE : FALSE;
    if (inList_ && !was && show) layer_->SpriteJoins(this);
    Invalidate();
}

void CSprite::SetStyle(const SpriteStyle* s) {
    style = *s;
    Invalidate();
}

void CSprite::SetSrcRect(const RECT* rect) {
    src = *rect;
    Invalidate();
}

// Changes only the source rectangle. dest keeps its size, so a cell of another size makes the
// sprite a stretched one.
BOOL CSprite::SetCell(int n) {
    RECT r;
    if (!image || !image->GetCellRect(n, &r)) return FALSE;
    SetSrcRect(&r);
    return TRUE;
}

BOOL CSprite::SetCellIndex(int n) {
    if (!SetCell(n)) return FALSE;
    // Recorded only after the cell was found; a failed call leaves both src and cellIndex as they
    // were.
    cellIndex = n;
    return TRUE;
}

void CSprite::SetImagePtr(CCellImage* img) {
    image = img;
    Invalidate();
}

void CSprite::SetTilePtr(CTileSet* set) {
    tileSet = set;
    Invalidate();
}

void CSprite::NextFrame() {
    ++tileIndex;
    // Wraps to the first tile: with 4 tiles, index 3 is followed by 0. Without a tile set the
    // index stays 0.
    if (!tileSet || tileIndex >= tileSet->TileCount()) tileIndex = 0;
    Invalidate();
}

// Moves the node within the list, or links it for the first time. The layer sees a visible sprite
// leave before the unlinking and join after the new link, so it never counts the sprite at two
// places. layer_ must be set.
void CSprite::Relink(CSprite* before) {
    if (inList_) {
        if (visible) layer_->SpriteLeaves(this);
        layer_->list.Unlink(&node);
    }
    layer_->list.InsertBefore(&node, before ? &before->node : nullptr);
    inList_ = true;
    if (visible) layer_->SpriteJoins(this);
}

void CSprite::InsertBefore(CSprite* anchor) {
    Relink(anchor);
    Invalidate();
}

BOOL CSprite::PlaceAboveQV(int n) {
    // Here -1 means "leave it where it is" and succeeds even without a created layer.
    if (n == -1) return TRUE;
    if (n < -1 || n > CSprite::kWorldAnchors - 2 || layer_ != &g_worldLayer || !g_worldLayer.Created()) {
        DebugTrace("CSprite::PlaceAboveQV // no anchor %d\n", n);
        return FALSE;
    }
    // Above anchor n means directly before anchor n + 1, which is why n may be at most
    // kWorldAnchors - 2.
    InsertBefore(g_worldLayer.Anchor(n + 1));
    return TRUE;
}

// Unlike PlaceAboveQV, -1 does move the sprite: it goes before anchor 0. With n = 15 it goes
// before anchor 16.
BOOL CSprite::PlaceAboveSV(int n) {
    if (n < -1 || n > CSprite::kScreenAnchors - 2 || layer_ != &g_screenLayer || !g_screenLayer.Created()) {
        DebugTrace("CSprite::PlaceAboveSV // no anchor %d\n", n);
        return FALSE;
    }
    InsertBefore(g_screenLayer.Anchor(n + 1));
    return TRUE;
}

BOOL CSprite::PlaceBeforeQV(CSprite* other) { return PlaceBefore(&g_worldLayer, other); }

BOOL CSprite::PlaceBeforeSV(CSprite* other) { return PlaceBefore(&g_screenLayer, other); }

BOOL CSprite::PlaceBefore(const CSpriteLayer* layer, CSprite* other) {
    // other must be linked in the same layer, since its node is the insertion point; NULL is
    // accepted and passed on as "before no sprite".
    if (layer_ != layer || (other && (other->layer_ != layer_ || !other->inList_))) return FALSE;
    // Before itself is where it already is; linking a node before itself
    // would close the draw list into a loop.
    if (other == this) return TRUE;
    InsertBefore(other);
    return TRUE;
}

BOOL CSprite::HitTest(POINT pt, BOOL exact) const {
    if (!PtInRect(dest, pt)) return FALSE;
    if (!exact) return TRUE;
    // The offset within dest is carried over to src pixel for pixel: with dest.left 100 and
    // src.left 32, a hit at x = 110 tests column 42.
    const int ix = src.left + pt.x - dest.left;
    const int iy = src.top + pt.y - dest.top;
    // A masked sprite is hit where its plane is not zero; the other styles are hit where the image
    // differs from the colour key.
    if (style.style == SPRITE_MASKED) {
        const auto* plane = static_cast<const CAlphaPlane*>(style.aux);
        return plane && plane->Get(ix, iy) != 0;
    }
    if (!image) return FALSE;
    COLORREF c;
    if (!image->GetPixelColor(ix, iy, &c)) return FALSE;
    return c != static_cast<COLORREF>(style.colourKey);
}

// Combines the layer's clip with the sprite's own. An empty own clip means no restriction, not
// "draw nothing"; the result is false when no area remains.
bool CSprite::EffectiveClip(const RECT* layerClip, RECT* out) const {
    RECT base = layerClip ? *layerClip : RECT{-0x40000000, -0x40000000, 0x40000000, 0x40000000};
    if (IsRectEmpty(clip)) {
        *out = base;
        return !IsRectEmpty(base);
    }
    return IntersectRects(base, clip, out);
}

// True only if drawing this sprite replaces every pixel of r, so that nothing beneath it shows.
// Any doubt must give false: a colour key, a blending style, a source reaching outside the image
// or a clip that cuts into r.
bool CSprite::PaintsOver(const RECT& r) const {
    if (!visible || style.style != SPRITE_COPY || style.colourKey != -1 || !image || !image->HasPixels()) return false;
    // Only the plain image sprites: a subclass may render otherwise.
    const std::type_info& type = typeid(*this);
    if (type != typeid(CSpriteImageQV) && type != typeid(CSpriteImageSV)) return false;
    const bool srcInside = src.left >= 0 && src.top >= 0 && src.right <= image->Width() &&
                           src.bottom <= image->Height() && src.left < src.right && src.top < src.bottom;
    const bool destCovers =
        dest.left <= r.left && dest.top <= r.top && dest.right >= r.right && dest.bottom >= r.bottom;
    const bool clipCovers = IsRectEmpty(clip) || (clip.left <= r.left && clip.top <= r.top && clip.right >= r.right &&
                                                  clip.bottom >= r.bottom);
    return srcInside && destCovers && clipCovers;
}

bool CSprite::Stretched() const {
    // Tiles are drawn from dest's corner alone, so dest's size does not matter to them. A wipe
    // counts as stretched, which keeps it out of the bands.
    if (kind == KIND_TILE) return style.style == SPRITE_WIPE;
    return dest.right - dest.left != src.right - src.left || dest.bottom - dest.top != src.bottom - src.top;
}

bool CSprite::DrawsInBands(const CCellImage* target) const {
    if (Stretched() || style.style == SPRITE_DISPLACED) return false;
    // An image drawn onto itself reads rows that earlier rows wrote, so it cannot be split. The
    // range test depends on the order of the style constants; SPRITE_DISPLACED was ruled out
    // above.
    if (kind == KIND_IMAGE) return image != target && style.style >= SPRITE_COPY && style.style <= SPRITE_ADD_SHIFT;
    if (kind == KIND_TILE) {
        const bool world = layer_ == &g_worldLayer;
        switch (style.style) {
        case SPRITE_COPY:
        case SPRITE_ALPHA:
        case SPRITE_MIX:
        case SPRITE_ADD:
        case SPRITE_SUB:
        case SPRITE_MASKED:
        case SPRITE_ADD_SHIFT: return true;
        case SPRITE_FLAT: return world;
        default: return false;
        }
    }
    return true;  // draws nothing
}

BOOL CSprite::RenderImage(CCellImage* target, const RECT* layerClip, const char* badStyleLine) {
    RECT c;
    // Being clipped away entirely is success, and it is decided before the image is looked at; a
    // missing image is a failure only when there is an area to draw.
    if (!EffectiveClip(layerClip, &c)) return TRUE;
    if (!image || !image->HasPixels()) return FALSE;
    const COLORREF key = static_cast<COLORREF>(style.colourKey);
    // aux is a plane only under the two masked styles, and plane is used only in their cases.
    // SPRITE_DISPLACED reads the same field as a displacement source.
    const auto* plane = static_cast<const CAlphaPlane*>(style.aux);
    switch (style.style) {
    case SPRITE_COPY: return image->DrawRect(target, &dest, &src, &c, key);
    case SPRITE_ALPHA: return image->DrawAlpha(target, &dest, &src, &c, key, style.param0);
    case SPRITE_MIX:
        return image->DrawMix(target, &dest, &src, &c, key, static_cast<COLORREF>(style.param1), style.param0);
    case SPRITE_ADD: return image->DrawAdd(target, &dest, &src, &c, key);
    case SPRITE_SUB: return image->DrawSub(target, &dest, &src, &c, key);
    case SPRITE_XOR: return image->DrawXor(target, &dest, &src, &c, key, static_cast<COLORREF>(style.param1));
    case SPRITE_MASKED:
        if (!plane || !plane->Bytes()) return FALSE;
        return image->DrawMasked(target, &dest, &src, &c, key, plane);
    case SPRITE_DISPLACED: {
        const auto* source = static_cast<const CDisplacementSource*>(style.aux);
        const DisplacementMap* map = source ? source->GetMap() : nullptr;
        if (!map) return FALSE;
        return image->DrawDisplaced(target, &dest, &src, &c, key, map);
    }
    case SPRITE_MASKED_LEVEL:
        if (!plane || !plane->Bytes()) return FALSE;
        // No colour key is passed, so style.colourKey has no effect under this style.
        return image->DrawMaskedAlpha(target, &dest, &src, &c, plane, style.param0);
    case SPRITE_ADD_SHIFT: return image->DrawAddShift(target, &dest, &src, &c, key, style.param0);
    default: DebugTrace(badStyleLine, style.style); return FALSE;
    }
}

// Returns TRUE on every path, even for a missing tile set or an unsupported style, which is only
// traced. RenderImage reports those cases as FALSE.
BOOL CSprite::RenderTile(CCellImage* target, const RECT* layerClip, bool world, const char* badStyleLine) {
    RECT c;
    if (!EffectiveClip(layerClip, &c) || !tileSet) return TRUE;
    const int x = dest.left, y = dest.top, t = tileIndex;
    switch (style.style) {
    case SPRITE_COPY: tileSet->Draw(target, x, y, t, &c); break;
    case SPRITE_ALPHA: tileSet->DrawAlpha(target, x, y, t, &c, style.param0); break;
    case SPRITE_MIX: tileSet->DrawMix(target, x, y, t, &c, style.param0, static_cast<COLORREF>(style.param1)); break;
    case SPRITE_ADD: tileSet->DrawAdd(target, x, y, t, &c); break;
    case SPRITE_SUB: tileSet->DrawSub(target, x, y, t, &c); break;
    // For tiles this style takes no plane from style.aux, unlike SPRITE_MASKED on an image.
    case SPRITE_MASKED: tileSet->DrawBlend(target, x, y, t, &c); break;
    case SPRITE_ADD_SHIFT: tileSet->DrawAddShift(target, x, y, t, &c, style.param0); break;
    case SPRITE_FLAT:  // world tiles only
        if (world) tileSet->DrawFlat(target, x, y, t, &c, style.param0, static_cast<uint32_t>(style.param1));
        else DebugTrace(badStyleLine, style.style);
        break;
    case SPRITE_WIPE:  // screen tiles only
        if (!world) tileSet->DrawWipe(target, x, y, t, &c, style.param0);
        else DebugTrace(badStyleLine, style.style);
        break;
    default: DebugTrace(badStyleLine, style.style); break;
    }
    return TRUE;
}

CSpriteImageQV::CSpriteImageQV() {
    kind = KIND_IMAGE;
    cellIndex = -1;
    layer_ = &g_worldLayer;
}

BOOL CSpriteImageQV::Render(CCellImage* target, const RECT* c) {
    return RenderImage(target, c, "CSpriteImageQV::Render // BAD STYLE[%d]\n");
}

BOOL CSpriteImageQV::SetImage(CCellImage* img, int cell) {
    // Stored before the cell is checked: after a FALSE return the sprite holds the new image with
    // its old src and dest.
    image = img;
    RECT r;
    if (!img || !img->GetCellRect(cell, &r)) return FALSE;
    src = r;
    // The sprite takes the cell's size at the origin, so its position has to be set after this
    // call.
    dest = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    Show(TRUE);
    Attach();
    return TRUE;
}

CSpriteImageSV::CSpriteImageSV() {
    kind = KIND_IMAGE;
    cellIndex = 0;
    layer_ = &g_screenLayer;
}

BOOL CSpriteImageSV::Render(CCellImage* target, const RECT* c) {
    return RenderImage(target, c, "CSpriteImageSV::Render // BAD STYLE[%d]\n");
}

BOOL CSpriteImageSV::SetImage(CCellImage* img, int cell) {
    image = img;
    RECT r;
    if (!img || !img->GetCellRect(cell, &r)) return FALSE;
    cellIndex = cell;
    src = r;
    dest = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    Show(TRUE);
    Attach();
    return TRUE;
}

// Takes any source rectangle without checking it against the image, and so always succeeds; a NULL
// img shows up later, when RenderImage returns FALSE.
BOOL CSpriteImageSV::SetImageRect(CCellImage* img, const RECT* srcRect) {
    image = img;
    src = *srcRect;
    cellIndex = 0;
    dest = RECT{0, 0, srcRect->right - srcRect->left, srcRect->bottom - srcRect->top};
    Show(TRUE);
    Attach();
    return TRUE;
}

CSpriteTileQV::CSpriteTileQV() {
    kind = KIND_TILE;
    layer_ = &g_worldLayer;
}

BOOL CSpriteTileQV::Render(CCellImage* target, const RECT* c) {
    return RenderTile(target, c, true, "CSpriteTileQV::Render // BAD STYLE[%d]\n");
}

BOOL CSpriteTileQV::SetTile(CTileSet* set, int tile) {
    tileSet = set;
    // Without a set dest is empty; the sprite is linked all the same, and RenderTile draws nothing
    // for it.
    dest = RECT{0, 0, set ? set->TileWidth() : 0, set ? set->TileHeight() : 0};
    tileIndex = tile;
    Attach();
    return TRUE;
}

CSpriteTileSV::CSpriteTileSV() {
    kind = KIND_TILE;
    layer_ = &g_screenLayer;
}

BOOL CSpriteTileSV::Render(CCellImage* target, const RECT* c) {
    return RenderTile(target, c, false, "CSpriteTileSV::Render // BAD STYLE[%d]\n");
}

BOOL CSpriteTileSV::SetTile(CTileSet* set, int tile) {
    tileSet = set;
    dest = RECT{0, 0, set ? set->TileWidth() : 0, set ? set->TileHeight() : 0};
    // Stored unchecked; only NextFrame brings an index past the last tile back to 0.
    tileIndex = tile;
    Attach();
    return TRUE;
}

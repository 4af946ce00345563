// Retained-mode picture elements. A sprite is a rectangle of an image, or one
// tile of a tile set, drawn with a style into one of the two sprite layers
// (QV: the 1200x800 world layer; SV: the 800x600 screen layer). Every change
// of what or where a sprite draws marks its rectangle dirty in its layer.
#pragma once

#include <cstdint>

#include "base/LinkList.h"
#include "platform/Types.h"

class CAlphaPlane;
class CCellImage;
class CTileSet;
class CSpriteLayer;
struct DisplacementMap;

enum SpriteStyleNumber : int32_t {
    SPRITE_COPY = 0,          // copy with colour key
    SPRITE_ALPHA = 1,         // constant alpha (param0)
    SPRITE_MIX = 2,           // tint toward param1 by weight param0
    SPRITE_ADD = 3,           // saturating add
    SPRITE_SUB = 4,           // saturating subtract
    SPRITE_XOR = 5,           // XOR with param1
    SPRITE_MASKED = 6,        // through the alpha plane in aux (tiles: their own alpha)
    SPRITE_DISPLACED = 7,     // displacement map from the provider in aux
    SPRITE_MASKED_LEVEL = 8,  // alpha plane capped by level param0
    SPRITE_ADD_SHIFT = 9,     // add of the source shifted right by param0
    SPRITE_FLAT = 10,         // world tile sprites: flat colour param1 (0x00RRGGBB) at level param0
    SPRITE_WIPE = 11,         // screen tile sprites: squeezed to param0 percent, bottom-anchored
};

// The source of a displacement map (style 7).
class CDisplacementSource {
public:
    virtual ~CDisplacementSource() = default;
    virtual const DisplacementMap* GetMap() const = 0;
};

struct SpriteStyle {
    int32_t style = SPRITE_COPY;
    int32_t param0 = 0;
    int32_t param1 = 0;
    int32_t colourKey = -1;     // COLORREF, -1 none (image sprites only)
    const void* aux = nullptr;  // CAlphaPlane (6, 8) or CDisplacementSource (7)
};

// A sprite drawn through an alpha plane (none: the picture's own mask).
inline SpriteStyle MaskedStyle(const void* plane) {
    SpriteStyle s;
    s.style = SPRITE_MASKED;
    s.aux = plane;
    return s;
}

class CSprite {
public:
    enum Kind { KIND_BASE = 0, KIND_IMAGE = 1, KIND_TILE = 2 };
    static constexpr int kWorldAnchors = 51;
    static constexpr int kScreenAnchors = 17;

    CSprite();
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    virtual void Remove() { Detach(); }
    virtual BOOL Render(CCellImage* target, const RECT* clipRect) { return FALSE; }
    virtual void Invalidate();
    // Appends the sprite on top of its layer (unlinking it first if it is in
    // the list already) and shows it.
    virtual void Attach();
    // Unlinks the sprite from its layer and hides it (its last rectangle is
    // redrawn).
    virtual void Detach();

    void SetDestRect(const RECT* rect);
    void SetPos(const POINT* p) { SetPosXY(p->x, p->y); }
    void SetPosXY(int x, int y);
    // Moving redraws the old and the new area.
    void MoveBy(int dx, int dy);
    void SetCenter(int x, int y);
    void SetCenterFwd(int x, int y) { SetCenter(x, y); }
    void Show(BOOL show);
    void SetStyle(const SpriteStyle* s);

    // Image sprites.
    void SetSrcRect(const RECT* rect);
    BOOL SetCell(int n);
    BOOL SetCellIndex(int n);
    void SetImagePtr(CCellImage* img);
    // Tile sprites.
    void SetTilePtr(CTileSet* set);
    void NextFrame();

    // Depth: just below world anchor n + 1 (n in -1..49; -1 does nothing),
    // just below screen anchor n + 1 (n in -1..15), or just below another
    // sprite of the same layer (none: on top). Out-of-range anchors are
    // refused.
    BOOL PlaceAboveQV(int n);
    BOOL PlaceAboveSV(int n);
    BOOL PlaceBeforeQV(CSprite* other);
    BOOL PlaceBeforeSV(CSprite* other);

    BOOL HitTest(POINT pt, BOOL exact) const;
    // Whether rendering the sprite writes every pixel of r with its own
    // (an unkeyed copy of an image whose picture covers r).
    bool PaintsOver(const RECT& r) const;
    // Whether the sprite stretches its picture: where a stretched blit
    // starts reading depends on where its clip cuts it, so a layer that
    // narrows the clip of a render must not narrow it for such a sprite.
    bool Stretched() const;
    // Whether the sprite may be drawn in row bands, each band by another
    // thread with its rows as the clip: not when its rows depend on the clip
    // (stretched), when it reads its target, when its displacement map is
    // asked for, or when a bad style would be reported once a band.
    bool DrawsInBands(const CCellImage* target) const;

    bool InList() const { return inList_; }
    CSpriteLayer* Layer() const { return layer_; }

    LinkNode node;
    // Beside the node: a render's walk of the list reads both.
    BOOL visible = FALSE;  // changed through Show, which tells the layer
    int32_t kind = KIND_BASE;
    SpriteStyle style;
    RECT dest{0, 0, 0, 0};
    RECT clip{0, 0, 0, 0};  // empty: no own clip
    // Image sprites.
    int32_t cellIndex = -1;
    RECT src{0, 0, 0, 0};
    CCellImage* image = nullptr;
    // Tile sprites.
    int32_t tileIndex = -1;
    CTileSet* tileSet = nullptr;

protected:
    // The clip of a render: the layer's, narrowed by the sprite's own.
    bool EffectiveClip(const RECT* layerClip, RECT* out) const;
    BOOL RenderImage(CCellImage* target, const RECT* clip, const char* badStyleLine);
    BOOL RenderTile(CCellImage* target, const RECT* clip, bool world, const char* badStyleLine);
    void InsertBefore(CSprite* anchor);
    BOOL PlaceBefore(const CSpriteLayer* layer, CSprite* other);
    // Links the sprite in just below before (none: on top), unlinking it
    // first if it is in the list; the layer's kept visible sprites follow.
    void Relink(CSprite* before);

    CSpriteLayer* layer_ = nullptr;
    bool inList_ = false;
    friend class CSpriteLayer;
};

class CSpriteImageQV : public CSprite {
public:
    CSpriteImageQV();
    BOOL Render(CCellImage* target, const RECT* clip) override;
    // Shows cell `cell` of img at (0, 0) on top of the world layer.
    BOOL SetImage(CCellImage* img, int cell);
};

class CSpriteImageSV : public CSprite {
public:
    CSpriteImageSV();
    BOOL Render(CCellImage* target, const RECT* clip) override;
    BOOL SetImage(CCellImage* img, int cell);
    BOOL SetImageRect(CCellImage* img, const RECT* srcRect);
};

class CSpriteTileQV : public CSprite {
public:
    CSpriteTileQV();
    BOOL Render(CCellImage* target, const RECT* clip) override;
    BOOL SetTile(CTileSet* set, int tile);
};

class CSpriteTileSV : public CSprite {
public:
    CSpriteTileSV();
    BOOL Render(CCellImage* target, const RECT* clip) override;
    BOOL SetTile(CTileSet* set, int tile);
};

// Small pieces every cut-in uses, the character cut-ins and the special
// ones alike: the slide-in curve, styles, centred rectangles, the white
// picture, voices that play only when named, the blocking fades and the
// looping frame sequences. Free functions, so that no cut-in family has to
// derive from another to share them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "sound/SePlayer.h"
#include "sound/VoicePlayer.h"

class CAlphaPlane;

namespace cutin {

// Angle steps as the single-precision constants the animations were timed
// with.
constexpr float kStep6Deg = 0.10471976f;
constexpr float kStep3Deg = 0.05235988f;
constexpr float kStep1Deg = 0.017453292f;

constexpr int kScreenWidth = 800, kScreenHeight = 600;
// Every picture a cut-in owns sits at this screen depth.
constexpr int kCutInDepth = 8;
constexpr int32_t kWhite = 0xFFFFFF;

// The slide-in factor of frame n (0..14): cos 6 degrees down to about 0.
inline double SlideIn(int n) { return std::cos((n + 1) * static_cast<double>(kStep6Deg)); }

// A picture sliding in onto `end` from off the screen: frame n (0..14) is at
// end + (400 dx, 300 dy) x SlideIn(n), dx and dy -1, 0 or 1.
struct Slide {
    POINT end;
    int dx, dy;
    POINT At(int n) const {
        const double c = SlideIn(n);
        return POINT{static_cast<int>(end.x + dx * 400 * c), static_cast<int>(end.y + dy * 300 * c)};
    }
    void Place(CSprite& sprite, int n) const {
        const POINT p = At(n);
        sprite.SetPos(&p);
    }
};

inline SpriteStyle Style(int32_t style, int32_t param0 = 0, int32_t param1 = 0, const void* plane = nullptr) {
    return SpriteStyle{style, param0, param1, -1, plane};
}
inline void SetStyle(CSprite& sprite, const SpriteStyle& style) { sprite.SetStyle(&style); }
inline void SetStyle(CSprite& sprite, int32_t style, int32_t param0 = 0, int32_t param1 = 0,
                     const void* plane = nullptr) {
    SetStyle(sprite, Style(style, param0, param1, plane));
}
// Tinted toward white by w (style 2) or flat white at level a (style 10).
inline void SetWhiteStyle(CSprite& sprite, int32_t style, int32_t level) { SetStyle(sprite, style, level, kWhite); }

// A w x h rectangle centred on (cx, cy).
inline RECT CentredRect(int cx, int cy, int w, int h) {
    const int left = cx - w / 2, top = cy - h / 2;
    return RECT{left, top, left + w, top + h};
}
inline void SetCentredRect(CSprite& sprite, int cx, int cy, int w, int h) {
    const RECT r = CentredRect(cx, cy, w, h);
    sprite.SetDestRect(&r);
}

// A screen picture that a cut-in owns: cell 0 of the image at the cut-in
// depth, hidden. A missing picture leaves the sprite empty.
inline void ShowPicture(CSpriteImageSV& sprite, CCellImage& image, const SpriteStyle& style) {
    sprite.SetImage(&image, 0);
    sprite.PlaceAboveSV(kCutInDepth);
    SetStyle(sprite, style);
    sprite.Show(FALSE);
}
// Where a white picture goes: at the cut-in depth with the other pictures,
// or on top of the whole screen layer, above every depth group (the battle's
// pictures included), as attaching a sprite leaves it.
constexpr int kOnTop = -2;
// The 800x600 white picture and its hidden sprite.
inline void MakeWhite(CCellImage& image, CSpriteImageSV& sprite, int depth = kCutInDepth) {
    image.Create(kScreenWidth, kScreenHeight);
    image.Fill(static_cast<COLORREF>(kWhite), nullptr);
    sprite.SetImage(&image, 0);
    if (depth != kOnTop) sprite.PlaceAboveSV(depth);
    SetStyle(sprite, SPRITE_COPY);
    sprite.Show(FALSE);
}
// A sheet of the cut-in on its screen tile sprite: tile 0, per-pixel alpha,
// at the cut-in depth, hidden.
inline void ShowSheet(CSpriteTileSV& sprite, CTileSet& tiles, const char* path) {
    tiles.Load(path);
    sprite.SetTile(&tiles, 0);
    sprite.PlaceAboveSV(kCutInDepth);
    SetStyle(sprite, SPRITE_MASKED);
    sprite.Show(FALSE);
}

// Sets a tile sprite's tile, kept inside its sheet: a sheet shorter than an
// animation holds its last tile; a missing sheet stays on tile 0.
inline void SetTileIn(CSprite& sprite, int tile) {
    const int count = sprite.tileSet ? sprite.tileSet->TileCount() : 0;
    sprite.tileIndex = tile < 0 || count <= 0 ? 0 : (tile < count ? tile : count - 1);
    sprite.Invalidate();
}

// Frame f of a run through a sheet at `pace` frames a tile: shown on tile
// f / pace while inside the sheet, hidden after it. True once the run is
// past its sheet (at once for a missing sheet); before frame 0 nothing
// changes.
inline bool RunPaced(CSprite& sprite, int f, int pace) {
    if (f < 0) return false;
    const int tile = f / pace;
    if (sprite.tileSet && tile < sprite.tileSet->TileCount()) {
        SetTileIn(sprite, tile);
        sprite.Show(TRUE);
        return false;
    }
    sprite.Show(FALSE);
    return true;
}

// Voices: a player without a name stays silent, so the waits for it pass.
inline void PlayVoice(CVoicePlayer& voice) {
    if (voice.name[0]) voice.Play(TRUE);
}
inline bool Playing(CVoicePlayer& voice) { return voice.IsPlaying() != FALSE; }
inline bool Playing(CSePlayer& se) { return se.IsPlaying() != FALSE; }

// The blocking present transitions, honouring the settings (a plain copy
// while screen effects are off or skipping): the rule fade of 12 steps with
// the mask (a missing mask falls back to a copy) and the cross-fade of K
// steps, both of 30 ms.
void RuleFade(CAlphaPlane* mask);
void CrossFade(int steps);

// A looping frame sequence: -2 marks where the loop starts again, -1 ends
// the pass. Each Next shows the item at the index on the sprite and moves
// on. A sequence without a loop mark holds its last item, and the index
// never leaves the sequence.
struct FrameLoop {
    const int* items = nullptr;
    size_t count = 0;
    int32_t* index = nullptr;  // the stage's own member

    // The tile to show on this frame (and the index advanced), or -1 for an
    // empty sequence.
    int Next() const;
    void Apply(CSprite& sprite) const {
        const int tile = Next();
        if (tile >= 0) SetTileIn(sprite, tile);
    }
};
template <size_t N>
FrameLoop Loop(const int (&items)[N], int32_t* index) {
    return FrameLoop{items, N, index};
}

}  // namespace cutin

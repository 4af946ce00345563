// A 32-bit image cut into a grid of equal cells, and the blit family: every
// drawing operation of the compositor, as methods of the source image that
// take the target first.
//
// Shared rules of the blits:
// - The source rectangle (NULL: the whole image) is mapped onto the
//   destination rectangle, 1:1 when the sizes agree, else stretched with
//   16.16 steps (nearest pixel). The destination is clipped to the target
//   and to clip (when not NULL); source positions outside the source image
//   (and outside the plane or map of the call) are not drawn.
// - A colour key is a COLORREF; source pixels equal to its pixel form leave
//   the destination as it was. -1 means no key.
// - Channels are B, G, R, each computed on its own; >> 8 truncates, so a
//   weight of 255 gives 254 from 255. Blends, XOR, add and subtract write a
//   high byte of 0; copies keep the source word.
// - With SSE2 (the processor probe's flag) four pixels are done at once;
//   the words written are the same as the plain path's.
#pragma once

#include <string>

#include "gfx/Image32.h"

class CAlphaPlane;

// Per source pixel an offset (dx, dy) to the pixel actually drawn; rows of
// width entries, width x height entries in all.
struct DisplacementMap {
    const int16_t* entries = nullptr;  // dx, dy pairs
    int width = 0;
    int height = 0;
};

class CCellImage : public CImage32 {
public:
    CCellImage();

    BOOL OnCreate() override;
    void SetCellSize(int w, int h);
    void GetCellSize(int out[2]) const;
    BOOL GetCellRect(int n, RECT* out) const;
    int CellColumns() const { return columns_; }
    int CellRows() const { return rows_; }
    // Reads a .bmp through the archive manager (archive entry, else loose file).
    BOOL LoadBmp(const char* relPath);
    // The path of the last .bmp read, for diagnostics; empty for a picture
    // made in memory.
    const std::string& SourceName() const { return sourceName_; }

    using CDib::Draw;
    // Style 0: copy, skipping key pixels.
    BOOL Draw(CCellImage* target, int x, int y, const RECT* srcRect, const RECT* clip, COLORREF key);
    BOOL DrawRect(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key);
    // Style 1: (s x a + d x (255 - a)) >> 8, a clamped to 0..255.
    BOOL DrawAlpha(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key,
                   int alpha);
    // Style 2: (s x (255 - w) + c x w) >> 8; the destination is not read.
    BOOL DrawMix(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key,
                 COLORREF colour, int weight);
    // Style 3: saturating add.
    BOOL DrawAdd(CCellImage* target, int x, int y, const RECT* srcRect, const RECT* clip, COLORREF key);
    BOOL DrawAdd(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key);
    // Style 4: saturating subtract of the source from the destination.
    BOOL DrawSub(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key);
    // Style 5: (s XOR colour) with the high byte 0.
    BOOL DrawXor(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key,
                 COLORREF colour);
    // Style 6: through the plane byte m of each source pixel: 0 leaves the
    // destination, 255 copies the source word, else blends by m. The key has
    // no effect. The plane is indexed with its own width.
    BOOL DrawMasked(CCellImage* target, int x, int y, const RECT* srcRect, const RECT* clip, COLORREF key,
                    const CAlphaPlane* plane);
    BOOL DrawMasked(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key,
                    const CAlphaPlane* plane);
    // Style 7: each destination pixel shows the source pixel displaced by
    // the map entry of its own source position; a displaced position outside
    // the source gives black.
    BOOL DrawDisplaced(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key,
                       const DisplacementMap* map);
    // Style 8: as style 6 with m = min(plane byte, level clamped to 0..255).
    BOOL DrawMaskedAlpha(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip,
                         const CAlphaPlane* plane, int level);
    // Style 9: saturating add of the source shifted right by shift (clamped
    // to 8); shift <= 0 is DrawAdd.
    BOOL DrawAddShift(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key,
                      int shift);

private:
    std::string sourceName_;
    int32_t cellWidth_ = 0;
    int32_t cellHeight_ = 0;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
};

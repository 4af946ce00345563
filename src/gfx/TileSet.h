// Tile sets: sheets of equal frames with per-pixel alpha, kept as the .til
// file image and drawn straight from it.
//
// .til, little-endian int32: [0] unused, [4] sheet width, [8] sheet height,
// [12] tile width, [16] tile height, then the tiles in index order, each
// tile-height row records: {record size, used, start column, count} and
// count pixels B, G, R, A. Columns outside the run, and pixels with A = 0,
// are transparent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

class CAlphaPlane;
class CCellImage;

class CTileSet {
public:
    CTileSet();
    virtual ~CTileSet();
    CTileSet(const CTileSet&) = delete;
    CTileSet& operator=(const CTileSet&) = delete;

    // Reads relPath through the archive manager and parses it.
    BOOL Load(const char* relPath);
    // The path of the last set read, for diagnostics; empty for one parsed
    // from memory.
    const std::string& SourceName() const { return sourceName_; }
    // Takes a copy of the file and indexes its tiles. Every record is
    // checked against the file: a header shorter than 20 bytes, a tile side
    // of 0 or less, a negative sheet side, a record smaller than its header
    // or its pixels or running past the file, a run outside the tile width
    // or a record size that is not a multiple of 4 refuses the file (FALSE,
    // earlier content kept).
    BOOL Parse(const BYTE* bytes, size_t size);
    void Release();
    // All tiles side by side in one row, into an image and/or a plane of A.
    BOOL ToImage(CCellImage* img, CAlphaPlane* plane);

    // The renderers place the tile's top-left corner at (x, y); a tile index
    // outside the set draws nothing and returns FALSE.
    BOOL Draw(CCellImage* target, int x, int y, int tile, const RECT* clip);
    BOOL DrawAlpha(CCellImage* target, int x, int y, int tile, const RECT* clip, int level);
    BOOL DrawMix(CCellImage* target, int x, int y, int tile, const RECT* clip, int weight, COLORREF colour);
    BOOL DrawAdd(CCellImage* target, int x, int y, int tile, const RECT* clip);
    BOOL DrawSub(CCellImage* target, int x, int y, int tile, const RECT* clip);
    BOOL DrawBlend(CCellImage* target, int x, int y, int tile, const RECT* clip);
    BOOL DrawAddShift(CCellImage* target, int x, int y, int tile, const RECT* clip, int shift);
    // colour is a pixel value 0x00RRGGBB.
    BOOL DrawFlat(CCellImage* target, int x, int y, int tile, const RECT* clip, int level, uint32_t colour);
    // The tile squeezed to percent of its height, bottom-aligned, blended as
    // DrawBlend.
    BOOL DrawWipe(CCellImage* target, int x, int y, int tile, const RECT* clip, int percent);

    int32_t FileSize() const { return fileSize_; }
    int32_t SheetWidth() const { return sheetWidth_; }
    int32_t SheetHeight() const { return sheetHeight_; }
    int32_t TileWidth() const { return tileWidth_; }
    int32_t TileHeight() const { return tileHeight_; }
    int32_t TileCount() const { return tileCount_; }

private:
    std::string sourceName_;
    // The file copy, in words; shared, read-only, with the other sets
    // loaded from the same file.
    std::shared_ptr<const uint32_t[]> file_;
    int32_t fileSize_ = 0;
    std::vector<uint32_t> rowIndex_;  // word offset of each tile's first record
    int32_t sheetWidth_ = 0, sheetHeight_ = 0, tileWidth_ = 0, tileHeight_ = 0, tileCount_ = 0;

    template <class Op>
    BOOL Render(CCellImage* target, int x, int y, int tile, const RECT* clip, const Op& op);
};

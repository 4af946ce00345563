// Tile sets: the checked .til index and the nine tile renderers.
#include "gfx/TileSet.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"
#include "base/LargeBlocks.h"
#include "base/LittleEndian.h"
#include "gfx/AlphaPlane.h"
#include "gfx/AssetCache.h"
#include "gfx/CellImage.h"
#include "gfx/PixelOps.h"

using namespace gfx_detail;

namespace {

// Record layout, in words.
constexpr int kRecSize = 0, kRecUsed = 1, kRecStart = 2, kRecCount = 3, kRecPixels = 4;

// Each lane ends up as 0 to 255 with its upper 24 bits clear, so the 16-bit minimum and the 32-bit
// compares below both work on it.
inline __m128i Alpha4(__m128i s) { return _mm_srli_epi32(s, 24); }

// Pixel operations of the renderers: Plain(s, d) for a pixel with A != 0,
// Fast(s4, d4) for four pixels (transparent ones are restored afterwards).
struct CopyTileOp {
    // Masking off the top byte leaves the written pixel with alpha 0, whatever the tile pixel's
    // alpha was.
    uint32_t Plain(uint32_t s, uint32_t) const { return s & 0x00FFFFFF; }
    __m128i Fast(__m128i s, __m128i) const { return _mm_and_si128(s, ColourMask()); }
};
// The tile's own alpha is capped at level, not scaled by it: with level 128, alpha 200 blends at
// 128 while alpha 50 stays at 50.
struct AlphaTileOp {
    uint32_t level;
    uint32_t Plain(uint32_t s, uint32_t d) const { return Blend(s, d, std::min(s >> 24, level)); }
    __m128i Fast(__m128i s, __m128i d) const {
        return BlendPerPixel4(s, d, _mm_min_epi16(Alpha4(s), _mm_set1_epi32(int(level))));
    }
};
// The tile pixel is mixed towards one colour first, then blended over the target by its alpha. The
// tile's share is 255 - weight, so weight 64 leaves it 191. c must stay declared before c4,
// because members are initialised in declaration order and c4 reads c.
struct MixTileOp {
    uint32_t c, inverse;
    __m128i c4, ws, wc;
    MixTileOp(int weight, uint32_t colour)
        : c(colour & 0x00FFFFFF),
          inverse(uint32_t(255 - weight)),
          c4(_mm_set1_epi32(int(c))),
          ws(Rgb16(255 - weight)),
          wc(Rgb16(weight)) {}
    uint32_t Plain(uint32_t s, uint32_t d) const {
        uint32_t t = Blend(s, c, inverse), a = s >> 24;
        return a == 255 ? t : Blend(t, d, a);
    }
    __m128i Fast(__m128i s, __m128i d) const {
        __m128i t = BlendConst4(s, c4, ws, wc);
        __m128i a = Alpha4(s);
        // Opaque lanes take the tinted colour directly, as Plain does, and the others are blended
        // by their own alpha.
        return Select(_mm_cmpeq_epi32(a, _mm_set1_epi32(255)), t, BlendPerPixel4(t, d, a));
    }
};
// Alpha does not scale the sum here. It decides in RunRow whether the pixel is drawn, and then the
// channels are added in full.
struct AddTileOp {
    uint32_t Plain(uint32_t s, uint32_t d) const { return AddSat(s, d); }
    __m128i Fast(__m128i s, __m128i d) const { return AddSat4(s, d); }
};
struct SubTileOp {
    uint32_t Plain(uint32_t s, uint32_t d) const { return SubSat(s, d); }
    __m128i Fast(__m128i s, __m128i d) const { return SubSat4(s, d); }
};
struct BlendTileOp {
    uint32_t Plain(uint32_t s, uint32_t d) const {
        uint32_t a = s >> 24;
        return a == 255 ? (s & 0x00FFFFFF) : Blend(s, d, a);
    }
    __m128i Fast(__m128i s, __m128i d) const {
        __m128i a = Alpha4(s);
        __m128i full = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
        // Four opaque pixels need no blend and no target values, so the masked source is the whole
        // result.
        if (_mm_movemask_epi8(full) == 0xFFFF) return _mm_and_si128(s, ColourMask());
        return Select(full, _mm_and_si128(s, ColourMask()), BlendPerPixel4(s, d, a));
    }
};
// RunRow tests the alpha of the pixel before it is shifted, so the shift does not change which
// pixels are drawn.
struct AddShiftTileOp {
    int shift;
    uint32_t Plain(uint32_t s, uint32_t d) const { return AddSat(ShiftChannels(s, shift), d); }
    __m128i Fast(__m128i s, __m128i d) const { return AddSat4(ShiftChannels4(s, shift), d); }
};
// The tile serves as a stencil: its alpha, capped at level, is the coverage and its own colours
// are ignored.
struct FlatTileOp {
    uint32_t level, c;
    uint32_t Plain(uint32_t s, uint32_t d) const { return Blend(c, d, std::min(s >> 24, level)); }
    __m128i Fast(__m128i s, __m128i d) const {
        return BlendPerPixel4(_mm_set1_epi32(int(c)), d, _mm_min_epi16(Alpha4(s), _mm_set1_epi32(int(level))));
    }
};

// The blend and add renderers, eight pixels per step for processors with
// AVX2; the same words as BlendTileOp and AddTileOp, transparent pixels
// (alpha 0) left alone. Each returns how many pixels it drew.
__attribute__((target("avx2"))) int64_t BlendRowAvx2(uint32_t* d, const uint32_t* s, int64_t n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    // Each pixel's alpha byte spread over its B, G and R bytes.
    const __m256i spread = _mm256_setr_epi8(3, 3, 3, -128, 7, 7, 7, -128, 11, 11, 11, -128, 15, 15, 15, -128, 3, 3, 3,
                                            -128, 7, 7, 7, -128, 11, 11, 11, -128, 15, 15, 15, -128);
    int64_t j = 0;
    for (; j + 8 <= n; j += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j));
        // An index of -128 makes the shuffle write zero, so w has a zero top byte in every lane.
        // Alpha 0 therefore gives 0 and alpha 255 gives 0x00FFFFFF, which lets the two compares
        // below test whole lanes.
        const __m256i w = _mm256_shuffle_epi8(sv, spread);
        const __m256i clear = _mm256_cmpeq_epi32(w, zero);
        if (_mm256_movemask_epi8(clear) == -1) continue;
        __m256i* out = reinterpret_cast<__m256i*>(d + j);
        const __m256i opaque = _mm256_cmpeq_epi32(w, colour);
        const __m256i sc = _mm256_and_si256(sv, colour);
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(out, sc);
            continue;
        }
        const __m256i dv = _mm256_loadu_si256(out);
        __m256i r = BlendSpread8(sv, dv, w);
        // Opaque lanes take the source exactly instead of the blend's result, matching the a ==
        // 255 case of BlendTileOp.
        r = _mm256_blendv_epi8(r, sc, opaque);
        // Transparent lanes get the old target word back, top byte included, because the vector
        // store writes all eight pixels.
        _mm256_storeu_si256(out, _mm256_blendv_epi8(r, dv, clear));
    }
    // This is a multiple of 8; the caller must draw the rest. For n = 21 it is 16, which leaves 5
    // pixels.
    return j;
}

__attribute__((target("avx2"))) int64_t AddRowAvx2(uint32_t* d, const uint32_t* s, int64_t n) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    int64_t j = 0;
    for (; j + 8 <= n; j += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j));
        const __m256i clear = _mm256_cmpeq_epi32(_mm256_srli_epi32(sv, 24), _mm256_setzero_si256());
        if (_mm256_movemask_epi8(clear) == -1) continue;
        __m256i* out = reinterpret_cast<__m256i*>(d + j);
        const __m256i dv = _mm256_loadu_si256(out);
        // The add saturates per byte, so 200 + 100 gives 255 with no carry into the next channel.
        // The alpha bytes are added too, and the mask removes their sum.
        const __m256i r = _mm256_and_si256(_mm256_adds_epu8(dv, sv), colour);
        _mm256_storeu_si256(out, _mm256_blendv_epi8(r, dv, clear));
    }
    return j;
}

// Draws n pixels in up to three stages that share the counter j: groups of eight for the two
// operations with an AVX2 row, groups of four, then single pixels. With n = 21 and AVX2 that is
// 16, 4 and 1. Without fast, the last loop does everything, so Plain and Fast of an operation have
// to agree.
template <class Op>
void RunRow(uint32_t* d, const uint32_t* s, int64_t n, const Op& callerOp, bool fast) {
    // A local copy: the vector stores may alias anything a reference
    // reaches, which would reload the operation's fields for every group.
    const Op op = callerOp;
    int64_t j = 0;
    if constexpr (std::is_same_v<Op, BlendTileOp>) {
        if (fast && HasAvx2()) j = BlendRowAvx2(d, s, n);
    } else if constexpr (std::is_same_v<Op, AddTileOp>) {
        if (fast && HasAvx2()) j = AddRowAvx2(d, s, n);
    }
    if (fast)
        for (; j + 4 <= n; j += 4) {
            __m128i s4 = Load4(s + j);
            __m128i clear = _mm_cmpeq_epi32(Alpha4(s4), _mm_setzero_si128());
            int clearMask = _mm_movemask_epi8(clear);
            if (clearMask == 0xFFFF) continue;  // four transparent pixels
            __m128i d4 = Load4(d + j);
            __m128i r = op.Fast(s4, d4);
            // Fast computes all four lanes, so lanes with alpha 0 are put back from d4 before the
            // store.
            Store4(d + j, clearMask ? Select(clear, d4, r) : r);
        }
    for (; j < n; ++j)
        if (s[j] >> 24) d[j] = op.Plain(s[j], d[j]);
}

// Edges are half-open: right and bottom lie just outside. They are 64-bit so that a position near
// the int limit plus a tile size cannot overflow.
struct Clip64 {
    int64_t left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

// Intersects the target's area, the optional clip and the box l, t, r, b. Without overlap the
// edges come out crossed rather than zeroed, so callers must test Empty() before using them.
Clip64 ClipTo(CCellImage* target, const RECT* clip, int64_t l, int64_t t, int64_t r, int64_t b) {
    Clip64 c{0, 0, target->Width(), target->Height()};
    if (clip) {
        c.left = std::max<int64_t>(c.left, clip->left);
        c.top = std::max<int64_t>(c.top, clip->top);
        c.right = std::min<int64_t>(c.right, clip->right);
        c.bottom = std::min<int64_t>(c.bottom, clip->bottom);
    }
    return Clip64{std::max(c.left, l), std::max(c.top, t), std::min(c.right, r), std::min(c.bottom, b)};
}

}  // namespace

CTileSet::CTileSet() = default;

CTileSet::~CTileSet() { Release(); }

// A file whose key is in the cache is taken over without being read or parsed again. On failure
// the set keeps what it held before, because Parse assigns the members only after its last check.
BOOL CTileSet::Load(const char* relPath) {
    if (!relPath) return FALSE;
    CDataFile file(relPath);
    std::string key;
    const bool kept = gfx_cache::KeyOf(file, &key);
    if (auto parsed = kept ? gfx_cache::Tiles().Find(key) : nullptr) {
        // The words are shared, read-only, with every set loaded from the file.
        file_ = parsed->words;
        fileSize_ = parsed->fileSize;
        rowIndex_ = parsed->rowIndex;
        sheetWidth_ = parsed->sheetWidth;
        sheetHeight_ = parsed->sheetHeight;
        tileWidth_ = parsed->tileWidth;
        tileHeight_ = parsed->tileHeight;
        tileCount_ = parsed->tileCount;
        sourceName_ = relPath;
        return TRUE;
    }
    if (!g_archiveManager.ReadFile(&file) || !file.data) return FALSE;
    if (!Parse(file.data, file.size)) return FALSE;
    sourceName_ = relPath;
    // Only a file that has a key is stored, and only after Parse has accepted it, so a cache hit
    // needs no second check.
    if (kept) {
        auto parsed = std::make_shared<gfx_cache::ParsedTiles>();
        *parsed = gfx_cache::ParsedTiles{file_,        fileSize_,  rowIndex_,   sheetWidth_,
                                         sheetHeight_, tileWidth_, tileHeight_, tileCount_};
        gfx_cache::Tiles().Insert(key, std::move(parsed));
    }
    return TRUE;
}

// Checks the 20-byte header and every row record once, so that the renderers can walk the records
// without bounds checks of their own. The records follow tile by tile, with one for each tile row.
BOOL CTileSet::Parse(const BYTE* bytes, size_t size) {
    if (!bytes || size < 20 || size > size_t(INT32_MAX)) return FALSE;
    int64_t sw = LoadLeInt32(bytes + 4), sh = LoadLeInt32(bytes + 8), tw = LoadLeInt32(bytes + 12),
            th = LoadLeInt32(bytes + 16);
    if (sw < 0 || sh < 0 || tw <= 0 || th <= 0) return FALSE;
    // Partial tiles at the sheet's right and bottom edges are not counted: a 100x64 sheet of 32x32
    // tiles has 3 * 2 = 6.
    int64_t count = (sw / tw) * (sh / th);
    // Every row record takes at least 16 bytes.
    const int64_t maxRecords = int64_t(size - 20) / 16;
    // Testing count alone first keeps count * th within 64 bits. A file of 1044 bytes has room for
    // (1044 - 20) / 16 = 64 records, so two tiles of 32 rows pass and three do not.
    if (count > maxRecords || count * th > maxRecords) return FALSE;

    std::unique_ptr<uint32_t[], large_blocks::Deleter> words(
        reinterpret_cast<uint32_t*>(large_blocks::Take(((size + 3) / 4 + 1) * 4, true)));
    if (!words) return FALSE;
    CopyPixelBytes(words.get(), bytes, size);
    std::vector<uint32_t> index;
    index.reserve(size_t(count));
    int64_t pos = 20;
    for (int64_t t = 0; t < count; ++t) {
        // Only a tile's first record is indexed, as a word offset; the first tile is at 20 / 4 =
        // 5. Later rows are reached by adding up record sizes.
        index.push_back(uint32_t(pos / 4));
        for (int64_t r = 0; r < th; ++r) {
            // The four header words of the record must lie inside the file before any of them is
            // read.
            if (pos + 16 > int64_t(size)) return FALSE;
            const uint32_t* rec = words.get() + pos / 4;
            int64_t recSize = int32_t(rec[kRecSize]);
            // The minimum of 16 makes each step move forward, and the multiple of 4 keeps pos on a
            // word boundary, which the pos / 4 offsets rely on.
            if (recSize < 16 || recSize % 4 != 0 || pos + recSize > int64_t(size)) return FALSE;
            // The span of an unused row is not checked, so any code that walks the records must
            // test kRecUsed before it reads start or count.
            if (rec[kRecUsed] != 0) {
                int64_t start = int32_t(rec[kRecStart]), n = int32_t(rec[kRecCount]);
                // The span must fit both the tile and its record: start 4 with 10 pixels needs a
                // tile at least 14 wide and a record of at least 56 bytes.
                if (start < 0 || n < 0 || start + n > tw || 16 + 4 * n > recSize) return FALSE;
            }
            pos += recSize;
        }
    }
    file_ = std::shared_ptr<const uint32_t[]>(std::move(words));
    fileSize_ = int32_t(size);
    rowIndex_ = std::move(index);
    sheetWidth_ = int32_t(sw);
    sheetHeight_ = int32_t(sh);
    tileWidth_ = int32_t(tw);
    tileHeight_ = int32_t(th);
    tileCount_ = int32_t(count);
    return TRUE;
}

// Drops this set's reference to the words; the cache or other sets may still hold them. With
// tileCount_ at 0, every draw by tile number returns FALSE.
void CTileSet::Release() {
    file_.reset();
    fileSize_ = 0;
    rowIndex_.clear();
    rowIndex_.shrink_to_fit();
    sheetWidth_ = sheetHeight_ = tileWidth_ = tileHeight_ = tileCount_ = 0;
}

// Shared body of the draw methods that keep the tile's size. FALSE means a bad tile number or no
// loaded data; a missing target or a fully clipped tile counts as success.
template <class Op>
BOOL CTileSet::Render(CCellImage* target, int x, int y, int tile, const RECT* clip, const Op& op) {
    if (tile < 0 || tile >= tileCount_ || !file_) return FALSE;
    if (!target || !target->HasPixels()) return TRUE;
    Clip64 c = ClipTo(target, clip, x, y, int64_t(x) + tileWidth_, int64_t(y) + tileHeight_);
    if (c.Empty()) return TRUE;
    const bool fast = UseFastPaths();
    // The clipped box in the tile's own coordinates: rows r0 to r1 and columns c0 to c1, ends
    // excluded.
    const int64_t r0 = c.top - y, r1 = c.bottom - y, c0 = c.left - x, c1 = c.right - x;
    const int64_t stride = target->Width();
    const uint32_t* rec = file_.get() + rowIndex_[size_t(tile)];
    // Records differ in length, so the walk has to start at row 0 and step over the rows above the
    // clip instead of jumping to r0.
    for (int64_t row = 0; row < r1; ++row, rec += rec[kRecSize] / 4) {
        if (row < r0 || rec[kRecUsed] == 0) continue;
        int64_t start = int32_t(rec[kRecStart]), n = int32_t(rec[kRecCount]);
        // j0 and j1 index the row's stored pixels, not tile columns. For a 32-wide tile at x = -10
        // on an unclipped wide target, c0 is 10 and c1 is 32; a span with start 4 and n 20 gives
        // j0 = 6 and j1 = 20, so 14 pixels are drawn from target column 0.
        int64_t j0 = std::max<int64_t>(0, c0 - start), j1 = std::min<int64_t>(n, c1 - start);
        if (j0 >= j1) continue;
        uint32_t* d = target->Pixels() + (y + row) * stride + x + start + j0;
        RunRow(d, rec + kRecPixels + j0, j1 - j0, op, fast);
    }
    return TRUE;
}

BOOL CTileSet::Draw(CCellImage* target, int x, int y, int tile, const RECT* clip) {
    return Render(target, x, y, tile, clip, CopyTileOp{});
}

BOOL CTileSet::DrawAlpha(CCellImage* target, int x, int y, int tile, const RECT* clip, int level) {
    return Render(target, x, y, tile, clip, AlphaTileOp{uint32_t(Clamp255(level))});
}

BOOL CTileSet::DrawMix(CCellImage* target, int x, int y, int tile, const RECT* clip, int weight, COLORREF colour) {
    // The COLORREF is converted to the pixel channel order here, while DrawFlat takes a colour
    // already in that order.
    return Render(target, x, y, tile, clip, MixTileOp(Clamp255(weight), ColorToPixel(colour)));
}

BOOL CTileSet::DrawAdd(CCellImage* target, int x, int y, int tile, const RECT* clip) {
    return Render(target, x, y, tile, clip, AddTileOp{});
}

BOOL CTileSet::DrawSub(CCellImage* target, int x, int y, int tile, const RECT* clip) {
    return Render(target, x, y, tile, clip, SubTileOp{});
}

BOOL CTileSet::DrawBlend(CCellImage* target, int x, int y, int tile, const RECT* clip) {
    return Render(target, x, y, tile, clip, BlendTileOp{});
}

BOOL CTileSet::DrawAddShift(CCellImage* target, int x, int y, int tile, const RECT* clip, int shift) {
    // A shift of zero or less is a plain add, which also gets the AVX2 row. Larger shifts are held
    // to 8, the width of a channel.
    if (shift <= 0) return DrawAdd(target, x, y, tile, clip);
    return Render(target, x, y, tile, clip, AddShiftTileOp{std::min(shift, 8)});
}

BOOL CTileSet::DrawFlat(CCellImage* target, int x, int y, int tile, const RECT* clip, int level, uint32_t colour) {
    return Render(target, x, y, tile, clip, FlatTileOp{uint32_t(Clamp255(level)), colour & 0x00FFFFFF});
}

// Scales the whole tile vertically to percent of its height, with the bottom edge fixed at y + th.
// For 32 rows, 50 gives n = 16 and draws source rows 0, 2, 4 and so on from y + 16 down; 200 gives
// n = 64 and draws each row twice, starting at y - 32.
BOOL CTileSet::DrawWipe(CCellImage* target, int x, int y, int tile, const RECT* clip, int percent) {
    if (tile < 0 || tile >= tileCount_ || !file_) return FALSE;
    if (!target || !target->HasPixels()) return TRUE;
    const int64_t th = tileHeight_;
    // Far beyond any screen; keeps the rectangle and the steps in range.
    int64_t n = std::min<int64_t>(int64_t(percent) * th / 100, int64_t(1) << 24);
    if (n <= 0) return TRUE;
    const int64_t top = int64_t(y) + th - n;
    Clip64 c = ClipTo(target, clip, x, top, int64_t(x) + tileWidth_, int64_t(y) + th);
    if (c.Empty()) return TRUE;
    const bool fast = UseFastPaths();
    // Source rows per drawn row in 16.16 fixed point. Rounding down keeps the last source row
    // below th, so the walk stays within this tile's records.
    const int64_t step = (th << 16) / n;
    // Rows clipped off the top still count: at a step of 2.0, five hidden rows make the drawing
    // start at source row 10.
    const int64_t startRow = ((c.top - top) * step) >> 16;
    const int64_t c0 = c.left - x, c1 = c.right - x, stride = target->Width();
    const uint32_t* rec = file_.get() + rowIndex_[size_t(tile)];
    int64_t recRow = 0;
    const BlendTileOp op;
    for (int64_t k = 0; k < c.bottom - c.top; ++k) {
        int64_t srcRow = startRow + ((k * step) >> 16);
        // The walk only goes forward, which suffices because srcRow never decreases. Shrinking
        // passes over several records per drawn row, and enlarging uses the same record again.
        for (; recRow < srcRow; ++recRow) rec += rec[kRecSize] / 4;
        if (rec[kRecUsed] == 0) continue;
        int64_t start = int32_t(rec[kRecStart]), cnt = int32_t(rec[kRecCount]);
        int64_t j0 = std::max<int64_t>(0, c0 - start), j1 = std::min<int64_t>(cnt, c1 - start);
        if (j0 >= j1) continue;
        uint32_t* d = target->Pixels() + (c.top + k) * stride + x + start + j0;
        RunRow(d, rec + kRecPixels + j0, j1 - j0, op, fast);
    }
    return TRUE;
}

// Lays the tiles side by side in one row, tile i at column i * tileWidth_. Either output may be
// null. The image gets the colours with alpha cleared and the plane gets the alpha. If creating
// the plane fails, the image has already been filled.
BOOL CTileSet::ToImage(CCellImage* img, CAlphaPlane* plane) {
    int64_t w = int64_t(tileWidth_) * tileCount_;
    // Once the full width fits an int, each i * tileWidth_ below does too.
    if (w > INT32_MAX) return FALSE;
    if (img) {
        if (!img->Create(int(w), tileHeight_)) return FALSE;
        for (int i = 0; i < tileCount_; ++i) Draw(img, i * tileWidth_, 0, i, nullptr);
    }
    if (plane) {
        if (!plane->Create(int(w), tileHeight_)) return FALSE;
        for (int i = 0; i < tileCount_; ++i) {
            const uint32_t* rec = file_.get() + rowIndex_[size_t(i)];
            for (int row = 0; row < tileHeight_; ++row, rec += rec[kRecSize] / 4) {
                if (rec[kRecUsed] == 0) continue;
                int64_t start = int32_t(rec[kRecStart]), n = int32_t(rec[kRecCount]);
                // No clipping is needed: Parse has checked that start + n stays within the tile's
                // width, and the plane is exactly as wide as all the tiles.
                BYTE* out = plane->Bytes() + int64_t(row) * w + int64_t(i) * tileWidth_ + start;
                for (int64_t j = 0; j < n; ++j)
                    if (uint32_t a = rec[kRecPixels + j] >> 24) out[j] = BYTE(a);
            }
        }
    }
    return TRUE;
}

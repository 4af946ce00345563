// Cells of an image and the blit family: the shared clipping and 16.16
// stepping, one pixel operation per style in a plain and an SSE2 form, and
// one row walker that runs any of them 1:1 or stretched.
#include "gfx/CellImage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"
#include "gfx/AlphaPlane.h"
#include "gfx/AssetCache.h"
#include "gfx/PixelOps.h"
#include "gfx/RowBands.h"

using namespace gfx_detail;

CCellImage::CCellImage() = default;

BOOL CCellImage::OnCreate() {
    cellWidth_ = width_;
    cellHeight_ = height_;
    columns_ = 1;
    rows_ = 1;
    return TRUE;
}

void CCellImage::SetCellSize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    cellWidth_ = w;
    cellHeight_ = h;
    columns_ = width_ / w;
    rows_ = height_ / h;
}

void CCellImage::GetCellSize(int out[2]) const {
    out[0] = cellWidth_;
    out[1] = cellHeight_;
}

BOOL CCellImage::GetCellRect(int n, RECT* out) const {
    if (n >= 0 && n < columns_ * rows_) {
        int cx = n % columns_, cy = n / columns_;
        *out = RECT{cx * cellWidth_, cy * cellHeight_, (cx + 1) * cellWidth_, (cy + 1) * cellHeight_};
        return TRUE;
    }
    *out = RECT{0, 0, cellWidth_, cellHeight_};
    return FALSE;
}

namespace {

// A decoded picture's rows into an image under LoadRows' rules.
BOOL TakeRows(CImage32* to, const uint32_t* rows, int width, int height) {
    return to->LoadRows(width, height, [&](int y, int count, uint32_t* out) {
        std::memcpy(out, rows + int64_t(y) * width, size_t(count) * 4);
    });
}

// A copy of a fresh picture for the cache, when it has room for it.
void Keep(const std::string& key, const CImage32& picture) {
    if (!gfx_cache::Pictures().Fits(size_t(picture.ImageSize()))) return;
    auto decoded = std::make_shared<gfx_cache::DecodedPicture>(picture.Width(), picture.Height());
    if (!decoded->pixels.Data()) return;
    std::memcpy(decoded->pixels.Data(), picture.Pixels(), decoded->Bytes());
    gfx_cache::Pictures().Insert(key, std::move(decoded));
}

// The cache's copy of a large picture made on the cache's thread, decoded
// again there from the file's bytes (which it takes over) straight into its
// block: the same decoder on the same bytes gives the same pixels, and the
// screen's first frame waits for neither the block nor the copy.
bool KeepAhead(const std::string& key, CDataFile* file, size_t bytes) {
    if (bytes < gfx_cache::kKeepAheadFromBytes || !gfx_cache::Pictures().Fits(bytes)) return false;
    // The file's bytes go with the work, freed as any file buffer's.
    auto taken = std::make_shared<CFileBuffer>();
    taken->data = file->data;
    taken->size = file->size;
    auto keep = [key, taken] {
        std::shared_ptr<gfx_cache::DecodedPicture> decoded;
        const BOOL ok = CImage32::DecodeBmp(taken->data, taken->size, [&](int w, int h) -> uint32_t* {
            decoded = std::make_shared<gfx_cache::DecodedPicture>(w, h);
            return static_cast<uint32_t*>(decoded->pixels.Data());
        });
        if (ok) gfx_cache::Pictures().Insert(key, std::move(decoded));
    };
    if (!gfx_cache::KeepAhead(key, bytes, std::move(keep))) {
        taken->data = nullptr;  // still the file's: kept here instead
        return false;
    }
    file->data = nullptr;
    file->size = 0;
    return true;
}

}  // namespace

BOOL CCellImage::LoadBmp(const char* relPath) {
    if (!relPath) return FALSE;
    CDataFile file(relPath);
    std::string key;
    const bool kept = gfx_cache::KeyOf(file, &key);
    if (kept) gfx_cache::AwaitKeep(key);
    if (auto found = kept ? gfx_cache::Pictures().Find(key) : nullptr) {
        if (!TakeRows(this, found->Pixels(), found->width, found->height)) return FALSE;
    } else {
        if (!g_archiveManager.ReadFile(&file) || !file.data) return FALSE;
        if (!kept || !HasPixels()) {
            // A fresh image takes the picture itself.
            if (!LoadBmpMemory(file.data, file.size)) return FALSE;
            if (kept && !KeepAhead(key, &file, size_t(ImageSize()))) Keep(key, *this);
        } else {
            // An image that holds pixels takes the picture over them.
            CImage32 picture;
            if (!picture.LoadBmpMemory(file.data, file.size)) return FALSE;
            Keep(key, picture);
            if (!TakeRows(this, picture.Pixels(), picture.Width(), picture.Height())) return FALSE;
        }
    }
    sourceName_ = relPath;
    return TRUE;
}

namespace {

struct Rect64 {
    int64_t left, top, right, bottom;
};

// One axis of a blit: the k-th drawn destination position is dst0 + k and
// reads source position start + ((acc0 + k x step) >> 16).
struct Axis {
    int64_t dst0 = 0, count = 0, start = 0, step = 0, acc0 = 0;
};

int64_t CeilDiv(int64_t a, int64_t b) { return a <= 0 ? 0 : (a + b - 1) / b; }

// Maps destination [dLo, dHi) (clipped to [cLo, cHi)) onto source
// [sLo, sHi) and then drops the destination positions whose source lies
// outside [0, valid). False when nothing is left.
bool MapAxis(int64_t dLo, int64_t dHi, int64_t cLo, int64_t cHi, int64_t sLo, int64_t sHi, int64_t valid, Axis* a) {
    int64_t step = ((sHi - sLo) << 16) / (dHi - dLo);
    int64_t start = sLo + (((cLo - dLo) * step) >> 16);
    int64_t n = cHi - cLo, first, last;
    if (step == 0) {
        bool inside = start >= 0 && start < valid;
        first = 0;
        last = inside ? n : 0;
    } else {
        first = start >= 0 ? 0 : CeilDiv((-start) << 16, step);
        last = std::min(n, CeilDiv((valid - start) << 16, step));
    }
    if (first >= last) return false;
    a->dst0 = cLo + first;
    a->count = last - first;
    a->start = start;
    a->step = step;
    a->acc0 = first * step;
    return true;
}

// Everything a pixel loop needs for one call.
struct Blit {
    uint32_t* dst = nullptr;
    int64_t dstStride = 0;
    const uint32_t* src = nullptr;
    int64_t srcStride = 0;
    const BYTE* plane = nullptr;
    int64_t planeStride = 0;
    Axis h, v;
    bool oneToOne = false;
};

// Shared clipping: false when nothing is to be drawn. validW/validH bound the
// source positions (the source image, cut to the plane or map of the call).
bool SetUp(const CCellImage* source, CCellImage* target, const Rect64& dst, const RECT* srcRect, const RECT* clip,
           int64_t validW, int64_t validH, Blit* b) {
    if (!source->HasPixels() || !target || !target->HasPixels()) return false;
    Rect64 s = srcRect ? Rect64{srcRect->left, srcRect->top, srcRect->right, srcRect->bottom}
                       : Rect64{0, 0, source->Width(), source->Height()};
    if (s.right <= s.left || s.bottom <= s.top) return false;
    Rect64 c{0, 0, target->Width(), target->Height()};
    if (clip) {
        c.left = std::max<int64_t>(c.left, clip->left);
        c.top = std::max<int64_t>(c.top, clip->top);
        c.right = std::min<int64_t>(c.right, clip->right);
        c.bottom = std::min<int64_t>(c.bottom, clip->bottom);
    }
    c.left = std::max(c.left, dst.left);
    c.top = std::max(c.top, dst.top);
    c.right = std::min(c.right, dst.right);
    c.bottom = std::min(c.bottom, dst.bottom);
    if (c.left >= c.right || c.top >= c.bottom) return false;
    validW = std::min<int64_t>(validW, source->Width());
    validH = std::min<int64_t>(validH, source->Height());
    if (!MapAxis(dst.left, dst.right, c.left, c.right, s.left, s.right, validW, &b->h)) return false;
    if (!MapAxis(dst.top, dst.bottom, c.top, c.bottom, s.top, s.bottom, validH, &b->v)) return false;
    b->oneToOne = dst.right - dst.left == s.right - s.left && dst.bottom - dst.top == s.bottom - s.top;
    b->dst = target->Pixels();
    b->dstStride = target->Width();
    b->src = source->Pixels();
    b->srcStride = source->Width();
    return true;
}

Rect64 FromRect(const RECT* r) { return r ? Rect64{r->left, r->top, r->right, r->bottom} : Rect64{0, 0, 0, 0}; }

Rect64 PointRect(const CCellImage* source, int x, int y, const RECT* srcRect) {
    RECT s = srcRect ? *srcRect : RECT{0, 0, source->Width(), source->Height()};
    return Rect64{x, y, int64_t(x) + s.right - s.left, int64_t(y) + s.bottom - s.top};
}

// The colour key of a call: a source word equal to it leaves the destination.
struct Key {
    explicit Key(COLORREF k) : on(k != 0xFFFFFFFFu), key(ColorToPixel(k)), key4(_mm_set1_epi32(int(key))) {}
    bool Skip(uint32_t s) const { return on && s == key; }
    __m128i Apply(__m128i s, __m128i d, __m128i r) const { return on ? Select(_mm_cmpeq_epi32(s, key4), d, r) : r; }
    bool on;
    uint32_t key;
    __m128i key4;
};

// Style 6 and 8 rows, 1:1, eight pixels per step for processors with AVX2;
// the same words as MaskedOp. Returns how many pixels it drew.
__attribute__((target("avx2"))) int64_t MaskedRowAvx2(uint32_t* d, const uint32_t* s, const BYTE* m, int64_t n,
                                                      uint32_t level) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(0x00FFFFFF);
    // Each plane byte spread over its pixel's B, G and R bytes.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, -128, 1, 1, 1, -128, 2, 2, 2, -128, 3, 3, 3, -128, 4, 4, 4, -128,
                                            5, 5, 5, -128, 6, 6, 6, -128, 7, 7, 7, -128);
    const __m128i cap = _mm_set1_epi8(char(level));
    int64_t j = 0;
    for (; j + 8 <= n; j += 8) {
        uint64_t bytes;
        std::memcpy(&bytes, m + j, 8);
        if (bytes == 0) continue;
        __m256i* out = reinterpret_cast<__m256i*>(d + j);
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j));
        if (bytes == ~uint64_t(0) && level == 255) {
            _mm256_storeu_si256(out, sv);
            continue;
        }
        const __m128i m8 = _mm_min_epu8(_mm_cvtsi64_si128(int64_t(bytes)), cap);
        const __m256i w = _mm256_shuffle_epi8(_mm256_broadcastq_epi64(m8), spread);
        const __m256i dv = _mm256_loadu_si256(out);
        __m256i r = BlendSpread8(sv, dv, w);
        // A plane byte of 0 keeps the destination word, 255 copies the source word.
        r = _mm256_blendv_epi8(r, dv, _mm256_cmpeq_epi32(w, zero));
        r = _mm256_blendv_epi8(r, sv, _mm256_cmpeq_epi32(w, opaque));
        _mm256_storeu_si256(out, r);
    }
    return j;
}

// Style 1 rows, 1:1, eight pixels per step for processors with AVX2: one
// weight for every pixel; the same words as AlphaOp.
__attribute__((target("avx2"))) int64_t AlphaRowAvx2(uint32_t* d, const uint32_t* s, int64_t n, bool keyed,
                                                     uint32_t key, uint32_t alpha) {
    const __m256i zero = _mm256_setzero_si256(), key8 = _mm256_set1_epi32(int(key));
    // The weight in each pixel's B, G and R lanes, 0 in its high byte's.
    const uint64_t rgb = 0x0000000100010001ULL;
    const __m256i ws = _mm256_set1_epi64x(int64_t(alpha * rgb)), wd = _mm256_set1_epi64x(int64_t((255 - alpha) * rgb));
    int64_t j = 0;
    for (; j + 8 <= n; j += 8) {
        __m256i* out = reinterpret_cast<__m256i*>(d + j);
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j));
        const __m256i dv = _mm256_loadu_si256(out);
        const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), ws),
                                            _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), wd));
        const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), ws),
                                            _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), wd));
        __m256i r = _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
        if (keyed) r = _mm256_blendv_epi8(r, dv, _mm256_cmpeq_epi32(sv, key8));
        _mm256_storeu_si256(out, r);
    }
    return j;
}

// A stretched copy's columns in groups of eight destination pixels: each
// group reads within sixteen source pixels from its first column, so two
// loads and two lane permutes make it (a gather is slower on many cores).
struct ColumnGroups {
    std::vector<int32_t> columns;  // source column of each destination pixel
    // Per pixel: its column minus its group's first, as a lane permute and a
    // float blend read it: the lane (bits 0-2) in either half of the
    // sixteen, and in bit 31 whether it lies in the upper half.
    std::vector<int32_t> offsets;
    std::vector<uint8_t> byteOffsets;  // the same offsets as bytes, for plane rows
    int64_t vectorCount = 0;           // leading pixels the vector path may draw
    int64_t byteVectorCount = 0;       // the same for plane rows of planeStride bytes
};

void BuildColumns(const Blit& b, ColumnGroups* g) {
    const int64_t n = b.h.count;
    g->columns.resize(size_t(n));
    g->offsets.resize(size_t(n));
    g->byteOffsets.resize(size_t(n));
    for (int64_t j = 0; j < n; ++j) g->columns[size_t(j)] = int32_t(b.h.start + ((b.h.acc0 + j * b.h.step) >> 16));
    g->vectorCount = 0;
    g->byteVectorCount = 0;
    for (int64_t j = 0; j + 8 <= n; j += 8) {
        const int32_t base = g->columns[size_t(j)];
        // Sixteen pixels from the group's first column must lie in the row.
        if (g->columns[size_t(j + 7)] - base >= 16 || base + 16 > b.srcStride) break;
        for (int k = 0; k < 8; ++k) {
            const int32_t offset = g->columns[size_t(j + k)] - base;
            g->offsets[size_t(j + k)] = int32_t(uint32_t(offset & 7) | (uint32_t(offset & 8) << 28));
            g->byteOffsets[size_t(j + k)] = uint8_t(offset);
        }
        g->vectorCount = j + 8;
        if (b.plane && base + 16 <= b.planeStride) g->byteVectorCount = j + 8;
    }
}

__attribute__((target("avx2"))) void PermuteRowAvx2(uint32_t* d, const uint32_t* s, const ColumnGroups& g) {
    // Locals: a vector store may alias the tables' own fields.
    const int32_t* columns = g.columns.data();
    const int32_t* offsets = g.offsets.data();
    const int64_t count = g.vectorCount;
    for (int64_t j = 0; j < count; j += 8) {
        const uint32_t* from = s + columns[j];
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + j));
        // The permutes read only the lane bits, the blend only bit 31.
        const __m256i lo = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), at);
        const __m256i hi =
            _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8)), at);
        const __m256 picked =
            _mm256_blendv_ps(_mm256_castsi256_ps(lo), _mm256_castsi256_ps(hi), _mm256_castsi256_ps(at));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j), _mm256_castps_si256(picked));
    }
}

// Plane bytes the same way: sixteen from each group's first column, eight
// picked by one byte shuffle.
__attribute__((target("avx2"))) void ShuffleBytesAvx2(uint8_t* d, const uint8_t* s, const ColumnGroups& g) {
    const int32_t* columns = g.columns.data();
    const uint8_t* offsets = g.byteOffsets.data();
    for (int64_t j = 0; j < g.byteVectorCount; j += 8) {
        const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + columns[j]));
        const __m128i at = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(offsets + j));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + j), _mm_shuffle_epi8(from, at));
    }
}

// A source row resampled through the column table into out.
inline void ResampleRow(const uint32_t* srow, const ColumnGroups& g, bool vector, uint32_t* out, int64_t n) {
    int64_t j = 0;
    if (vector) {
        PermuteRowAvx2(out, srow, g);
        j = g.vectorCount;
    }
    const int32_t* columns = g.columns.data();
    for (; j < n; ++j) out[j] = srow[columns[j]];
}

inline void ResampleBytes(const uint8_t* prow, const ColumnGroups& g, bool vector, uint8_t* out, int64_t n) {
    int64_t j = 0;
    if (vector) {
        ShuffleBytesAvx2(out, prow, g);
        j = g.byteVectorCount;
    }
    const int32_t* columns = g.columns.data();
    for (; j < n; ++j) out[j] = prow[columns[j]];
}

// One 1:1 row of an operation: n pixels of s (and plane bytes m) onto d.
template <class Op>
void RunRow(const Op& op, bool fast, uint32_t* d, const uint32_t* s, const BYTE* m, int64_t n) {
    const __m128i zero = _mm_setzero_si128();
    int64_t j = 0;
    if constexpr (Op::kConstantAlpha) {
        if (fast && HasAvx2()) j = AlphaRowAvx2(d, s, n, op.key.on, op.key.key, op.a);
    } else if constexpr (Op::kPlane) {
        if (fast && HasAvx2()) j = MaskedRowAvx2(d, s, m, n, op.level);
    }
    if (fast) {
        for (; j + 4 <= n; j += 4) {
            if constexpr (Op::kPlane) {
                // Planes are mostly runs of wholly transparent or wholly
                // opaque bytes: those groups skip the destination or the
                // blend.
                if (j + 16 <= n && IsZero16(m + j)) {
                    j += 12;
                    continue;
                }
                const uint32_t bytes = LoadU32(m + j);
                if (bytes == 0) continue;
                if (op.Copies(bytes)) {
                    Store4(d + j, Load4(s + j));
                    continue;
                }
                Store4(d + j, op.Fast(Load4(s + j), Load4(d + j), Bytes4(bytes)));
            } else {
                Store4(d + j, op.Fast(Load4(s + j), Load4(d + j), zero));
            }
        }
    }
    for (; j < n; ++j) d[j] = op.Plain(s[j], d[j], Op::kPlane ? m[j] : 0);
}

// A stretched blit on the fast paths: each source row is resampled once
// into a scratch row (its plane bytes too), which the 1:1 row then draws.
template <class Op>
void RunResampled(const Blit& b, const Op& op) {
    const int64_t n = b.h.count;
    thread_local ColumnGroups columnGroups;
    const ColumnGroups& groups = columnGroups;
    BuildColumns(b, &columnGroups);
    const bool vector = HasAvx2();
    ForEachBand(b.v.count, n, [&](int64_t first, int64_t end) {
        uint32_t* pixels = BandScratch(0, size_t(n));
        BYTE* bytes = Op::kPlane ? reinterpret_cast<BYTE*>(BandScratch(1, size_t(n + 3) / 4)) : nullptr;
        int64_t lastRow = -1;
        for (int64_t r = first; r < end; ++r) {
            const int64_t sy = b.v.start + ((b.v.acc0 + r * b.v.step) >> 16);
            if (sy != lastRow) {
                ResampleRow(b.src + sy * b.srcStride, groups, vector, pixels, n);
                if constexpr (Op::kPlane) ResampleBytes(b.plane + sy * b.planeStride, groups, vector, bytes, n);
                lastRow = sy;
            }
            RunRow(op, true, b.dst + (b.v.dst0 + r) * b.dstStride + b.h.dst0, pixels, bytes, n);
        }
    });
}

// The row walker. Op gives Plain(s, d, m) and Fast(s4, d4, m4) (m: plane
// byte, one per 32-bit lane in m4) and kPlane (whether m is read).
template <class Op>
void Run(const Blit& b, const Op& callerOp) {
    // A local copy: the vector stores may alias anything a reference
    // reaches, which would reload the operation's fields for every group.
    const Op op = callerOp;
    const bool fast = UseFastPaths();
    // A blit within one image reads each source pixel as it walks, so that
    // what it wrote before may be read again.
    if (fast && !b.oneToOne && b.src != b.dst) {
        RunResampled(b, op);
        return;
    }
    const int64_t n = b.h.count;
    const auto rows = [&](int64_t first, int64_t end) {
        for (int64_t r = first; r < end; ++r) {
            int64_t sy = b.v.start + ((b.v.acc0 + r * b.v.step) >> 16);
            uint32_t* d = b.dst + (b.v.dst0 + r) * b.dstStride + b.h.dst0;
            const uint32_t* srow = b.src + sy * b.srcStride;
            const BYTE* prow = Op::kPlane ? b.plane + sy * b.planeStride : nullptr;
            if (b.oneToOne) {
                int64_t sx = b.h.start + (b.h.acc0 >> 16);
                RunRow(op, fast, d, srow + sx, Op::kPlane ? prow + sx : nullptr, n);
            } else {
                int64_t acc = b.h.acc0;
                const int64_t step = b.h.step, x0 = b.h.start;
                for (int64_t j = 0; j < n; ++j, acc += step) {
                    int64_t c = x0 + (acc >> 16);
                    d[j] = op.Plain(srow[c], d[j], Op::kPlane ? prow[c] : 0);
                }
            }
        }
    };
    // The plain paths stay one walk from the top: they are the reference
    // the fast ones are tested against.
    if (fast && b.src != b.dst) ForEachBand(b.v.count, n, rows);
    else rows(0, b.v.count);
}

struct CopyOp {
    static constexpr bool kPlane = false, kConstantAlpha = false;
    Key key;
    uint32_t Plain(uint32_t s, uint32_t d, uint32_t) const { return key.Skip(s) ? d : s; }
    __m128i Fast(__m128i s, __m128i d, __m128i) const { return key.Apply(s, d, s); }
};

struct AlphaOp {
    static constexpr bool kPlane = false, kConstantAlpha = true;
    Key key;
    uint32_t a;
    __m128i ws, wd;
    AlphaOp(COLORREF k, int alpha) : key(k), a(uint32_t(alpha)), ws(Rgb16(alpha)), wd(Rgb16(255 - alpha)) {}
    uint32_t Plain(uint32_t s, uint32_t d, uint32_t) const { return key.Skip(s) ? d : Blend(s, d, a); }
    __m128i Fast(__m128i s, __m128i d, __m128i) const { return key.Apply(s, d, BlendConst4(s, d, ws, wd)); }
};

// (s x (255 - w) + c x w) >> 8 is a blend of the source over the colour.
struct MixOp {
    static constexpr bool kPlane = false, kConstantAlpha = false;
    Key key;
    uint32_t c, ws;
    __m128i c4, wsv, wcv;
    MixOp(COLORREF k, COLORREF colour, int w)
        : key(k),
          c(ColorToPixel(colour) & 0x00FFFFFF),
          ws(uint32_t(255 - w)),
          c4(_mm_set1_epi32(int(c))),
          wsv(Rgb16(255 - w)),
          wcv(Rgb16(w)) {}
    uint32_t Plain(uint32_t s, uint32_t d, uint32_t) const { return key.Skip(s) ? d : Blend(s, c, ws); }
    __m128i Fast(__m128i s, __m128i d, __m128i) const { return key.Apply(s, d, BlendConst4(s, c4, wsv, wcv)); }
};

struct AddOp {
    static constexpr bool kPlane = false, kConstantAlpha = false;
    Key key;
    uint32_t Plain(uint32_t s, uint32_t d, uint32_t) const { return key.Skip(s) ? d : AddSat(s, d); }
    __m128i Fast(__m128i s, __m128i d, __m128i) const { return key.Apply(s, d, AddSat4(s, d)); }
};

struct SubOp {
    static constexpr bool kPlane = false, kConstantAlpha = false;
    Key key;
    uint32_t Plain(uint32_t s, uint32_t d, uint32_t) const { return key.Skip(s) ? d : SubSat(s, d); }
    __m128i Fast(__m128i s, __m128i d, __m128i) const { return key.Apply(s, d, SubSat4(s, d)); }
};

struct XorOp {
    static constexpr bool kPlane = false, kConstantAlpha = false;
    Key key;
    uint32_t x;
    __m128i x4;
    XorOp(COLORREF k, COLORREF colour) : key(k), x(ColorToPixel(colour)), x4(_mm_set1_epi32(int(x))) {}
    uint32_t Plain(uint32_t s, uint32_t d, uint32_t) const { return key.Skip(s) ? d : (s ^ x) & 0x00FFFFFF; }
    __m128i Fast(__m128i s, __m128i d, __m128i) const {
        return key.Apply(s, d, _mm_and_si128(_mm_xor_si128(s, x4), ColourMask()));
    }
};

// Styles 6 and 8: the plane byte, capped by a level (255 for style 6).
struct MaskedOp {
    static constexpr bool kPlane = true, kConstantAlpha = false;
    uint32_t level;
    __m128i level4;
    explicit MaskedOp(int lv) : level(uint32_t(lv)), level4(_mm_set1_epi32(lv)) {}
    // Four plane bytes that copy the source words as they are.
    bool Copies(uint32_t bytes) const { return bytes == 0xFFFFFFFFu && level == 255; }
    uint32_t Plain(uint32_t s, uint32_t d, uint32_t m) const {
        if (m > level) m = level;
        return m == 0 ? d : (m == 255 ? s : Blend(s, d, m));
    }
    __m128i Fast(__m128i s, __m128i d, __m128i m) const {
        m = _mm_min_epi16(m, level4);
        // Planes are mostly wholly transparent or wholly opaque.
        __m128i none = _mm_cmpeq_epi32(m, _mm_setzero_si128());
        if (_mm_movemask_epi8(none) == 0xFFFF) return d;
        __m128i full = _mm_cmpeq_epi32(m, _mm_set1_epi32(255));
        if (_mm_movemask_epi8(full) == 0xFFFF) return s;
        return Select(none, d, Select(full, s, BlendPerPixel4(s, d, m)));
    }
};

struct AddShiftOp {
    static constexpr bool kPlane = false, kConstantAlpha = false;
    Key key;
    int shift;
    uint32_t Plain(uint32_t s, uint32_t d, uint32_t) const {
        return key.Skip(s) ? d : AddSat(ShiftChannels(s, shift), d);
    }
    __m128i Fast(__m128i s, __m128i d, __m128i) const { return key.Apply(s, d, AddSat4(ShiftChannels4(s, shift), d)); }
};

// One row of words copied between two images, 32 words per step. The C
// library's copy switches to a string move for rows of more than about a
// thousand words, which measured twice as slow as these loads and stores on
// 1200-pixel rows when source and target sit at the same offset in their
// pages (as two large images do). Plain stores rather than non-temporal ones:
// those measured four times slower on 800x600 frames, which stay in the
// cache between the compose and the present.
__attribute__((target("avx2"))) void CopyRowAvx2(uint32_t* d, const uint32_t* s, int64_t n) {
    const __m256i* from = reinterpret_cast<const __m256i*>(s);
    __m256i* to = reinterpret_cast<__m256i*>(d);
    int64_t k = 0;  // in groups of eight words
    for (; k + 4 <= n / 8; k += 4) {
        const __m256i a = _mm256_loadu_si256(from + k), b = _mm256_loadu_si256(from + k + 1),
                      c = _mm256_loadu_si256(from + k + 2), e = _mm256_loadu_si256(from + k + 3);
        _mm256_storeu_si256(to + k, a);
        _mm256_storeu_si256(to + k + 1, b);
        _mm256_storeu_si256(to + k + 2, c);
        _mm256_storeu_si256(to + k + 3, e);
    }
    for (; k < n / 8; ++k) _mm256_storeu_si256(to + k, _mm256_loadu_si256(from + k));
    for (int64_t j = k * 8; j < n; ++j) d[j] = s[j];
}

// A row copied between two different images (the rows do not overlap).
void CopyRow(uint32_t* d, const uint32_t* s, int64_t n, bool vector) {
    if (vector) CopyRowAvx2(d, s, n);
    else std::memcpy(d, s, size_t(n) * 4);
}

// The plain 1:1 copy: whole rows as blocks. Within one image the rows may
// overlap, so they move as the C library moves them.
void CopyRows(const Blit& b) {
    const int64_t n = b.h.count;
    const int64_t sx = b.h.start + (b.h.acc0 >> 16);
    const auto sourceRow = [&](int64_t r) {
        return b.src + (b.v.start + ((b.v.acc0 + r * b.v.step) >> 16)) * b.srcStride + sx;
    };
    const auto targetRow = [&](int64_t r) { return b.dst + (b.v.dst0 + r) * b.dstStride + b.h.dst0; };
    if (b.src == b.dst || !UseFastPaths()) {
        for (int64_t r = 0; r < b.v.count; ++r) std::memmove(targetRow(r), sourceRow(r), size_t(n) * 4);
        return;
    }
    const bool vector = HasAvx2();
    ForEachBand(b.v.count, n, [&](int64_t first, int64_t end) {
        for (int64_t r = first; r < end; ++r) CopyRow(targetRow(r), sourceRow(r), n, vector);
    });
}

// The stretched copy without a colour key (the battle's view of the world
// into the screen): the source columns are worked out once per blit, and a
// destination row that reads the same source row as the one above it is a
// copy of that row.
void StretchRows(const Blit& b) {
    const int64_t n = b.h.count;
    thread_local ColumnGroups columnGroups;
    const ColumnGroups& groups = columnGroups;
    BuildColumns(b, &columnGroups);
    const bool vector = HasAvx2();
    ForEachBand(b.v.count, n, [&](int64_t first, int64_t end) {
        int64_t lastRow = -1;
        const uint32_t* lastDst = nullptr;
        for (int64_t r = first; r < end; ++r) {
            const int64_t sy = b.v.start + ((b.v.acc0 + r * b.v.step) >> 16);
            uint32_t* d = b.dst + (b.v.dst0 + r) * b.dstStride + b.h.dst0;
            if (sy == lastRow) {
                CopyRow(d, lastDst, n, vector);
            } else {
                ResampleRow(b.src + sy * b.srcStride, groups, vector, d, n);
            }
            lastRow = sy;
            lastDst = d;
        }
    });
}

BOOL CopyBlit(const CCellImage* self, CCellImage* target, const Rect64& dst, const RECT* srcRect, const RECT* clip,
              COLORREF key) {
    Blit b;
    if (!SetUp(self, target, dst, srcRect, clip, INT32_MAX, INT32_MAX, &b)) return TRUE;
    if (key != 0xFFFFFFFFu) Run(b, CopyOp{Key(key)});
    else if (b.oneToOne) CopyRows(b);
    // In place, or on the plain paths, as the row walker reads.
    else if (self == target || !UseFastPaths()) Run(b, CopyOp{Key(key)});
    else StretchRows(b);
    return TRUE;
}

template <class Op>
BOOL Simple(const CCellImage* self, CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip,
            const Op& op) {
    Blit b;
    if (dstRect && SetUp(self, target, FromRect(dstRect), srcRect, clip, INT32_MAX, INT32_MAX, &b)) Run(b, op);
    return TRUE;
}

BOOL MaskedBlit(const CCellImage* self, CCellImage* target, const Rect64& dst, const RECT* srcRect, const RECT* clip,
                const CAlphaPlane* plane, int level) {
    if (!plane || !plane->Bytes()) return TRUE;
    // A level of 0 keeps every destination word.
    if (Clamp255(level) == 0) return TRUE;
    Blit b;
    if (!SetUp(self, target, dst, srcRect, clip, plane->Width(), plane->Height(), &b)) return TRUE;
    b.plane = plane->Bytes();
    b.planeStride = plane->Width();
    Run(b, MaskedOp(Clamp255(level)));
    return TRUE;
}

}  // namespace

BOOL CCellImage::Draw(CCellImage* target, int x, int y, const RECT* srcRect, const RECT* clip, COLORREF key) {
    return CopyBlit(this, target, PointRect(this, x, y, srcRect), srcRect, clip, key);
}

BOOL CCellImage::DrawRect(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip,
                          COLORREF key) {
    return dstRect ? CopyBlit(this, target, FromRect(dstRect), srcRect, clip, key) : TRUE;
}

BOOL CCellImage::DrawAlpha(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key,
                           int alpha) {
    return Simple(this, target, dstRect, srcRect, clip, AlphaOp(key, Clamp255(alpha)));
}

BOOL CCellImage::DrawMix(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key,
                         COLORREF colour, int weight) {
    return Simple(this, target, dstRect, srcRect, clip, MixOp(key, colour, Clamp255(weight)));
}

BOOL CCellImage::DrawAdd(CCellImage* target, int x, int y, const RECT* srcRect, const RECT* clip, COLORREF key) {
    Blit b;
    if (SetUp(this, target, PointRect(this, x, y, srcRect), srcRect, clip, INT32_MAX, INT32_MAX, &b))
        Run(b, AddOp{Key(key)});
    return TRUE;
}

BOOL CCellImage::DrawAdd(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key) {
    return Simple(this, target, dstRect, srcRect, clip, AddOp{Key(key)});
}

BOOL CCellImage::DrawSub(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key) {
    return Simple(this, target, dstRect, srcRect, clip, SubOp{Key(key)});
}

BOOL CCellImage::DrawXor(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF key,
                         COLORREF colour) {
    return Simple(this, target, dstRect, srcRect, clip, XorOp(key, colour));
}

BOOL CCellImage::DrawMasked(CCellImage* target, int x, int y, const RECT* srcRect, const RECT* clip, COLORREF,
                            const CAlphaPlane* plane) {
    return MaskedBlit(this, target, PointRect(this, x, y, srcRect), srcRect, clip, plane, 255);
}

BOOL CCellImage::DrawMasked(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip, COLORREF,
                            const CAlphaPlane* plane) {
    return dstRect ? MaskedBlit(this, target, FromRect(dstRect), srcRect, clip, plane, 255) : TRUE;
}

BOOL CCellImage::DrawMaskedAlpha(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip,
                                 const CAlphaPlane* plane, int level) {
    return dstRect ? MaskedBlit(this, target, FromRect(dstRect), srcRect, clip, plane, level) : TRUE;
}

BOOL CCellImage::DrawAddShift(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip,
                              COLORREF key, int shift) {
    if (shift <= 0) return DrawAdd(target, dstRect, srcRect, clip, key);
    return Simple(this, target, dstRect, srcRect, clip, AddShiftOp{Key(key), std::min(shift, 8)});
}

BOOL CCellImage::DrawDisplaced(CCellImage* target, const RECT* dstRect, const RECT* srcRect, const RECT* clip,
                               COLORREF key, const DisplacementMap* map) {
    if (!dstRect || !map || !map->entries || map->width <= 0 || map->height <= 0) return TRUE;
    Blit b;
    if (!SetUp(this, target, FromRect(dstRect), srcRect, clip, map->width, map->height, &b)) return TRUE;
    const Key k(key);
    const int64_t w = width_, h = height_;
    for (int64_t r = 0; r < b.v.count; ++r) {
        int64_t sy0 = b.v.start + ((b.v.acc0 + r * b.v.step) >> 16);
        uint32_t* d = b.dst + (b.v.dst0 + r) * b.dstStride + b.h.dst0;
        int64_t acc = b.h.acc0;
        for (int64_t j = 0; j < b.h.count; ++j, acc += b.h.step) {
            int64_t sx0 = b.h.start + (acc >> 16);
            const int16_t* e = map->entries + (sy0 * map->width + sx0) * 2;
            int64_t sx = sx0 + e[0], sy = sy0 + e[1];
            if (sx < 0 || sx >= w || sy < 0 || sy >= h) {
                d[j] = 0;
                continue;
            }
            uint32_t p = b.src[sy * b.srcStride + sx];
            if (!k.Skip(p)) d[j] = p;
        }
    }
    return TRUE;
}

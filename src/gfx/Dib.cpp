// Heap bitmaps, their header checks, depth conversion and the .bmp writer.
#include "gfx/Dib.h"

#include <emmintrin.h>
#include <tmmintrin.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "base/CpuProbe.h"
#include "base/DebugTrace.h"
#include "platform/Files.h"

namespace {

// Expands a channel of n bits to 8 bits by repeating its bits downward, so
// that all-ones stays all-ones.
uint32_t ExpandChannel(uint32_t v, int n) {
    // A channel with no mask bits reads as 0, which is how an absent mask ends up black instead of
    // shifting by a senseless amount.
    if (n <= 0) return 0;
    // Channels wider than 8 bits keep their top 8: a 10-bit 0x3FF is shifted right by 2 and gives
    // 0xFF.
    if (n >= 8) return (v >> (n - 8)) & 0xFF;
    uint32_t top = v << (8 - n);
    uint32_t out = top;
    // Each pass fills the next n lower bits with a copy of the top ones. For n = 5 and v = 0x10,
    // top is 0x80 and the single pass adds 0x80 >> 5 = 4, giving 0x84. Narrow channels need more
    // passes: n = 1 takes seven.
    for (int sh = n; sh < 8; sh += n) out |= top >> sh;
    return out & 0xFF;
}

// A mask's lowest set bit and width; false for a mask with gaps.
bool DescribeMask(uint32_t mask, int* shift, int* bits) {
    *shift = 0;
    *bits = 0;
    // An empty mask is accepted with width 0, because 24-bit and palette pictures reach this check
    // with all three masks zero.
    if (mask == 0) return true;
    int s = __builtin_ctz(mask);
    uint32_t m = mask >> s;
    // A run of ones plus 1 shares no bit with itself: 0x03E0 shifts down to 0x1F, and 0x1F & 0x20
    // is 0. A gapped 0x05 gives 5 & 6 = 4 and is refused, since a shift and a width could not
    // describe it.
    if ((m & (m + 1)) != 0) return false;
    *shift = s;
    *bits = __builtin_popcount(m);
    return true;
}

// Bytes go out low first whatever the host's byte order, so 0x4D42 becomes 0x42, 0x4D.
void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// 24-bit pixels (B, G, R in memory) to words 0x00RRGGBB, four per byte
// shuffle; the loads stay inside the count x 3 bytes. Returns how many it
// converted.
__attribute__((target("ssse3"))) int Widen24Ssse3(const BYTE* p, int count, uint32_t* out) {
    // An index with its high bit set makes the shuffle write a zero byte, which becomes the empty
    // top byte of each word.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
    int i = 0;
    // Each load reads 16 bytes but uses 12, so six pixels (18 bytes) must remain; five would give
    // only 15. With count 10 the loop runs at 0 and 4 and returns 8, leaving two pixels to the
    // caller.
    for (; i + 6 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + int64_t(i) * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi8(v, spread));
    }
    return i;
}

// The processor is asked once, on the first call, and the answer is kept for later rows.
bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

}  // namespace

// Copies with non-temporal stores, which bypass the cache, when the size is a multiple of 8;
// otherwise with memcpy. The ranges must not overlap.
void CopyPixelBytes(void* dst, const void* src, size_t bytes) {
    // The multiple of 8 guarantees that the 8-byte steps end exactly at the last byte. A
    // destination off an 8-byte boundary never reaches a 16-byte one, so the first loop then
    // copies everything.
    if (g_cpuInfo.sse && bytes % 8 == 0) {
        auto* d = static_cast<uint8_t*>(dst);
        auto* s = static_cast<const uint8_t*>(src);
        size_t i = 0;
        // 8-byte stores up to a 16-byte boundary, 16-byte stores, then the rest.
        auto store8 = [&] {
            long long v;
            std::memcpy(&v, s + i, 8);
            _mm_stream_si64(reinterpret_cast<long long*>(d + i), v);
            i += 8;
        };
        while (i < bytes && (reinterpret_cast<uintptr_t>(d + i) & 15) != 0) store8();
        // The aligned 16-byte store faults on an unaligned address, so the loop before it must
        // come first. For 40 bytes at an address ending in 8: one 8-byte store, then two of 16,
        // and nothing is left.
        for (; i + 16 <= bytes; i += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        while (i < bytes) store8();
        // Non-temporal stores are weakly ordered; the fence makes them visible before any store
        // that follows.
        _mm_sfence();
    } else if (bytes) {
        std::memcpy(dst, src, bytes);
    }
}

CDib::CDib() = default;

// Releases the device context and any owned pixels; the rows of an attached view stay with their
// owner.
CDib::~CDib() { Destroy(); }

BOOL CDib::OnCreate() { return TRUE; }

// The pixel block is requested cleared, and the call fails if the object already holds a picture.
BOOL CDib::Create(const BITMAPINFO* info, int infoBytes) { return Build(info, infoBytes, nullptr, 0, true); }

// As Create, but without asking for a cleared block, so the caller should write every row before
// reading it.
BOOL CDib::CreateUncleared(const BITMAPINFO* info, int infoBytes) { return Build(info, infoBytes, nullptr, 0, false); }

// Makes a view over rows the caller owns; they must outlive it. Null is turned away here because
// Build takes null rows as the order to allocate.
BOOL CDib::Attach(const BITMAPINFO* info, int infoBytes, const BYTE* rows, size_t available) {
    return rows ? Build(info, infoBytes, rows, available, false) : FALSE;
}

// Checks the header, works out the row layout, then allocates, and only then touches the members.
// Any refusal therefore leaves the object empty and ready for another attempt.
BOOL CDib::Build(const BITMAPINFO* info, int infoBytes, const BYTE* rows, size_t available, bool cleared) {
    if (pixels_) {
        DebugTrace("CDib::Create -> すでに作成されています.\n");
        return FALSE;
    }
    auto refuse = [] {
        DebugTrace("CDib::Create -> CreateDIBSection に失敗しました.\n");
        return FALSE;
    };
    if (!info || infoBytes < int(sizeof(BITMAPINFOHEADER))) return refuse();
    BITMAPINFOHEADER h;
    // The header is copied out so that the checks work on aligned, unchanging values.
    std::memcpy(&h, info, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > uint32_t(infoBytes)) return refuse();
    if (h.biWidth <= 0 || h.biWidth > kMaxBitmapSide) return refuse();
    // INT32_MIN has no positive counterpart, so it must go before the negation below.
    if (h.biHeight == 0 || h.biHeight == INT32_MIN) return refuse();
    int32_t absHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (absHeight > kMaxBitmapSide) return refuse();
    if (h.biPlanes != 1) return refuse();
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return refuse();
    // Compressed forms are refused; explicit masks make sense only at 16 and 32 bits.
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return refuse();

    const auto* infoBytesPtr = reinterpret_cast<const BYTE*>(info);
    int paletteCount = 0;
    uint32_t masks[3] = {0, 0, 0};
    if (bpp <= 8) {
        uint32_t full = 1u << bpp;
        // A count of 0 or one beyond the depth means the full table: 4 bits with 20 colours
        // claimed gives 16. Smaller counts are kept, and the readers give black for indexes past
        // them.
        paletteCount = int(h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed);
        if (int64_t(h.biSize) + int64_t(paletteCount) * 4 > infoBytes) return refuse();
    } else if (h.biCompression == BI_BITFIELDS) {
        // The three masks occupy bytes 40 to 51, directly after the basic header fields.
        if (infoBytes < 52) return refuse();
        std::memcpy(masks, infoBytesPtr + 40, 12);
    } else if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    int shifts[3] = {}, bits[3] = {};
    for (int c = 0; c < 3; ++c)
        if (!DescribeMask(masks[c], &shifts[c], &bits[c])) return refuse();

    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes. 64-bit arithmetic keeps the size exact until it is checked. The header's
    // own image size is not consulted.
    int64_t stride = (int64_t(h.biWidth) * bpp + 31) / 32 * 4;
    int64_t size = stride * absHeight;
    if (size > kMaxBitmapBytes || size > INT32_MAX) return refuse();

    // Rows held elsewhere must all be there before anything is made.
    if (rows && uint64_t(size) > available) {
        DebugTrace("CDib::Attach -> 画素データが足りません.\n");
        return FALSE;
    }
    std::unique_ptr<BYTE[]> header(new (std::nothrow) BYTE[size_t(infoBytes)]);
    std::unique_ptr<BYTE[], large_blocks::Deleter> block;
    if (!rows) {
        block.reset(large_blocks::Take(size_t(size), cleared));
        if (!block) return refuse();
    }
    if (!header) return refuse();
    // The whole info block is kept, colour table included, so palette_ can point into it after the
    // caller's copy is gone.
    std::memcpy(header.get(), info, size_t(infoBytes));

    header_ = std::move(header);
    headerBytes_ = infoBytes;
    // For a view this is null, which is why Destroy does not free the caller's rows.
    pixelBlock_ = std::move(block);
    // A view's rows are only read (ReadRow, ReadPixel, drawing from it).
    pixels_ = rows ? const_cast<BYTE*>(rows) : pixelBlock_.get();
    imageSize_ = int32_t(size);
    width_ = h.biWidth;
    height_ = absHeight;
    stride_ = int32_t(stride);
    bitCount_ = bpp;
    topDown_ = h.biHeight < 0;
    paletteCount_ = paletteCount;
    palette_ = paletteCount ? reinterpret_cast<const RGBQUAD*>(header_.get() + h.biSize) : nullptr;
    for (int c = 0; c < 3; ++c) {
        mask_[c] = masks[c];
        maskShift_[c] = shifts[c];
        maskBits_[c] = bits[c];
    }
    // The hook runs last so that an override finds the size, layout and pixels already set.
    OnCreate();
    return TRUE;
}

// Returns the object to its empty state, after which Build accepts it again. Contexts still held
// are dropped whatever their count, so handles from GetMemDC are invalid afterwards.
void CDib::Destroy() {
    while (ReleaseMemDC() > 0) {}
    header_.reset();
    headerBytes_ = 0;
    pixelBlock_.reset();
    pixels_ = nullptr;
    imageSize_ = width_ = height_ = stride_ = 0;
    bitCount_ = 0;
    paletteCount_ = 0;
    palette_ = nullptr;
}

// All callers share one context, counted by dcRefCount_; each successful call needs a matching
// ReleaseMemDC. A failed call leaves the count alone.
HDC CDib::GetMemDC() {
    if (!pixels_) {
        DebugTrace("CDib::GetMemDC -> CreateDIBSection に失敗しました.\n");
        return nullptr;
    }
    if (!memDC_) {
        memDC_.reset(new (std::nothrow) MemoryDC{this});
        if (!memDC_) {
            DebugTrace("CDib::GetMemDC -> CreateCompatibleDC に失敗しました.\n");
            return nullptr;
        }
    }
    ++dcRefCount_;
    return memDC_.get();
}

// Returns the references still held. The context goes with the last one, and surplus calls just
// return 0.
int CDib::ReleaseMemDC() {
    if (dcRefCount_ <= 0) return 0;
    if (--dcRefCount_ == 0) {
        memDC_.reset();
    }
    return dcRefCount_;
}

// The index is not checked here; ReadPixel and ReadRow compare it with paletteCount_ first.
uint32_t CDib::ReadPixelPalette(int index) const {
    const RGBQUAD& q = palette_[index];
    return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}

// Gives the pixel as 0x00RRGGBB at any accepted depth. The position is not checked, so callers
// must clip first.
uint32_t CDib::ReadPixel(int x, int y) const {
    const BYTE* row = RowPointer(y);
    auto fromPalette = [this](int index) -> uint32_t { return index < paletteCount_ ? ReadPixelPalette(index) : 0; };
    auto fromMasks = [this](uint32_t v) -> uint32_t {
        // Each channel is isolated, moved down to bit 0 and widened. With the default 16-bit
        // masks, 0x4210 holds 0x10 in each channel and becomes 0x848484.
        uint32_t r = ExpandChannel((v & mask_[0]) >> maskShift_[0], maskBits_[0]);
        uint32_t g = ExpandChannel((v & mask_[1]) >> maskShift_[1], maskBits_[1]);
        uint32_t b = ExpandChannel((v & mask_[2]) >> maskShift_[2], maskBits_[2]);
        return (r << 16) | (g << 8) | b;
    };
    switch (bitCount_) {
    // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
    case 1: return fromPalette((row[x >> 3] >> (7 - (x & 7))) & 1);
    // An even x takes the high half of the byte, an odd x the low half.
    case 4: return fromPalette((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8: return fromPalette(row[x]);
    case 16: return fromMasks(uint32_t(row[x * 2]) | (uint32_t(row[x * 2 + 1]) << 8));
    case 24: {
        const BYTE* p = row + x * 3;
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    case 32: {
        uint32_t v;
        std::memcpy(&v, row + x * 4, 4);
        return fromMasks(v);
    }
    default: return 0;
    }
}

// Gives the same words as ReadPixel for count pixels, with quicker paths for the common depths.
// The run must lie inside the picture.
void CDib::ReadRow(int x, int y, int count, uint32_t* out) const {
    const BYTE* row = RowPointer(y);
    // Only with these masks does a stored 32-bit word already have its channels in place, so that
    // a copy will do.
    const bool plainMasks = mask_[0] == 0xFF0000 && mask_[1] == 0xFF00 && mask_[2] == 0xFF;
    if (bitCount_ == 24) {
        const BYTE* p = row + int64_t(x) * 3;
        int i = HasSsse3() ? Widen24Ssse3(p, count, out) : 0;
        // Finishes the pixels the shuffle left over, or does the whole row when it was not
        // available.
        for (p += int64_t(i) * 3; i < count; ++i, p += 3)
            out[i] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    } else if (bitCount_ == 32 && plainMasks) {
        std::memcpy(out, row + int64_t(x) * 4, size_t(count) * 4);
        for (int i = 0; i < count; ++i) out[i] &= 0x00FFFFFF;
    } else if (bitCount_ == 8) {
        // The colour table once, with black for indexes past its end.
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i) colours[i] = i < paletteCount_ ? ReadPixelPalette(i) : 0;
        for (int i = 0; i < count; ++i) out[i] = colours[row[x + i]];
    } else {
        for (int i = 0; i < count; ++i) out[i] = ReadPixel(x + i, y);
    }
}

// Writes 32-bit words or 24-bit triples without looking at masks or palette, so callers must admit
// only such targets, as Display does.
void CDib::WriteRow(int x, int y, int count, const uint32_t* pixels) {
    BYTE* row = RowPointer(y);
    if (bitCount_ == 32) {
        uint32_t* p = reinterpret_cast<uint32_t*>(row) + x;
        for (int i = 0; i < count; ++i) p[i] = pixels[i] & 0x00FFFFFF;
    } else {
        for (int i = 0; i < count; ++i) WritePixel(x + i, y, pixels[i]);
    }
}

void CDib::WritePixel(int x, int y, uint32_t pixel) {
    BYTE* row = RowPointer(y);
    if (bitCount_ == 32) {
        uint32_t v = pixel & 0x00FFFFFF;
        std::memcpy(row + x * 4, &v, 4);
    } else {
        BYTE* p = row + x * 3;
        p[0] = BYTE(pixel);
        p[1] = BYTE(pixel >> 8);
        p[2] = BYTE(pixel >> 16);
    }
}

// Draws into the picture behind dst, stretching by nearest pixel. The source needs a context from
// GetMemDC first, and only a plain copy is supported. Empty rectangles count as success.
BOOL CDib::Display(HDC dst, const RECT* dstRect, const RECT* srcRect, DWORD rop) {
    if (!memDC_) {
        DebugTrace("CDib::Display -> デバイスコンテキストが生成されていません.\n");
        return FALSE;
    }
    if (!dst || !dst->dib || !dst->dib->pixels_ || !dstRect || rop != SRCCOPY) return FALSE;
    CDib* target = dst->dib;
    bool plainTarget = (target->bitCount_ == 32 && target->mask_[0] == 0xFF0000 && target->mask_[1] == 0xFF00 &&
                        target->mask_[2] == 0xFF) ||
                       target->bitCount_ == 24;
    if (!plainTarget) return FALSE;

    RECT src = srcRect ? *srcRect : RECT{0, 0, width_, height_};
    RECT d = *dstRect;
    int64_t dw = int64_t(d.right) - d.left, dh = int64_t(d.bottom) - d.top;
    int64_t sw = int64_t(src.right) - src.left, sh = int64_t(src.bottom) - src.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return TRUE;
    // Steps are 16.16 source pixels per destination pixel: 2 columns drawn over 4 give 0x8000,
    // which picks columns 0, 0, 1, 1.
    int64_t hstep = (sw << 16) / dw, vstep = (sh << 16) / dh;
    // Only the loop bounds are clipped. Source positions are still measured from d.left and d.top,
    // so cutting off an edge does not shift the picture.
    int64_t x0 = d.left < 0 ? 0 : d.left, x1 = d.right > target->width_ ? target->width_ : d.right;
    int64_t y0 = d.top < 0 ? 0 : d.top, y1 = d.bottom > target->height_ ? target->height_ : d.bottom;
    // Unstretched rows go through the row converters: the columns whose
    // source lies in the picture, as the loop below would pick them.
    const bool unstretched = hstep == 0x10000;
    // Here the source column is src.left + x - d.left, and these bounds keep it within 0 to width_
    // - 1. With d.left = 10 and src.left = -3 the first drawable column is 13.
    int64_t rx0 = std::max(x0, d.left - int64_t(src.left)), rx1 = std::min(x1, d.left - int64_t(src.left) + width_);
    std::vector<uint32_t> line(unstretched && rx1 > rx0 ? size_t(rx1 - rx0) : 0);
    for (int64_t y = y0; y < y1; ++y) {
        int64_t sy = src.top + (((y - d.top) * vstep) >> 16);
        // Rows with no source leave the target as it was.
        if (sy < 0 || sy >= height_) continue;
        if (unstretched) {
            // An empty line means that no column has a source, so there is nothing to convert.
            if (line.empty()) continue;
            ReadRow(int(src.left + rx0 - d.left), int(sy), int(rx1 - rx0), line.data());
            target->WriteRow(int(rx0), int(y), int(rx1 - rx0), line.data());
            continue;
        }
        for (int64_t x = x0; x < x1; ++x) {
            int64_t sx = src.left + (((x - d.left) * hstep) >> 16);
            if (sx < 0 || sx >= width_) continue;
            target->WritePixel(int(x), int(y), ReadPixel(int(sx), int(sy)));
        }
    }
    return TRUE;
}

// Both rectangles get the same size, so Display draws without stretching; its need for a context
// applies here too.
BOOL CDib::Draw(HDC dst, int x, int y, const RECT* srcRect) {
    RECT src = srcRect ? *srcRect : RECT{0, 0, width_, height_};
    RECT d{x, y, int32_t(int64_t(x) + src.right - src.left), int32_t(int64_t(y) + src.bottom - src.top)};
    return Display(dst, &d, &src, SRCCOPY);
}

// The file is built completely in memory first, so a failed encode never touches the disk.
BOOL CDib::SaveBmp(const char* path) {
    std::vector<uint8_t> out;
    if (!path || !EncodeBmp(&out)) return FALSE;
    return platform::WriteFileAtomic(platform::NativePath(path), out.data(), out.size()) ? TRUE : FALSE;
}

// Builds a complete .bmp image in outBytes, replacing what it held. Fails only when there is no
// picture.
BOOL CDib::EncodeBmp(std::vector<uint8_t>* outBytes) const {
    if (!pixels_) return FALSE;
    const BITMAPINFOHEADER* h = Header();
    // The colour table or the masks follow the header so that the file
    // reads back as the same picture at every depth.
    uint32_t extra = 0;
    if (paletteCount_) extra = uint32_t(paletteCount_) * 4;
    else if (h->biCompression == BI_BITFIELDS) extra = 12;
    // 14 bytes of file header and 40 of info header precede the extra data; with 256 colours the
    // pixels start at 54 + 1024 = 1078.
    uint32_t offset = 54 + extra;
    std::vector<uint8_t>& out = *outBytes;
    out.clear();
    out.reserve(size_t(offset) + size_t(imageSize_));
    PutLe16(out, 0x4D42);
    PutLe32(out, offset + uint32_t(imageSize_));
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe32(out, offset);
    BITMAPINFOHEADER copy = *h;
    // A longer header is cut to its first 40 bytes, so its stated size must match or a reader
    // would look for the colours in the wrong place.
    copy.biSize = 40;
    const auto* hb = reinterpret_cast<const uint8_t*>(&copy);
    out.insert(out.end(), hb, hb + 40);
    if (paletteCount_) {
        const auto* pb = reinterpret_cast<const uint8_t*>(palette_);
        out.insert(out.end(), pb, pb + extra);
    } else if (extra) {
        // The same 12 bytes Build read the masks from; the copied header still announces them.
        out.insert(out.end(), header_.get() + 40, header_.get() + 52);
    }
    // Rows keep their stored order and padding, and the copied height keeps its sign, so the
    // picture stays the right way up.
    out.insert(out.end(), pixels_, pixels_ + imageSize_);
    return TRUE;
}

// Coverage planes, the .wm2 reader and the plane helpers.
#include "gfx/AlphaPlane.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"
#include "base/LittleEndian.h"
#include "gfx/AssetCache.h"
#include "gfx/Image32.h"

namespace {

// The sides are bounded before they are multiplied. Two 32-bit sides from a file header could
// otherwise overflow even the 64-bit product. A size of zero is accepted.
bool PlaneSizeOk(int64_t w, int64_t h) {
    return w >= 0 && h >= 0 && w <= kMaxPlaneBytes && h <= kMaxPlaneBytes && w * h <= kMaxPlaneBytes;
}

}  // namespace

CAlphaPlane::CAlphaPlane() = default;

CAlphaPlane::~CAlphaPlane() {
    // The derived part is gone by now, so only the base hook could run here;
    // derived classes destroy themselves in their own destructors.
    bytes_.reset();
    width_ = height_ = 0;
}

BOOL CAlphaPlane::Create(int w, int h) {
    if (!PlaneSizeOk(w, h)) return FALSE;
    // Zero-filled, with one byte more than the plane needs. The old plane is replaced after the
    // allocation has succeeded, so a failure leaves it as it was.
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[size_t(w) * size_t(h) + 1]());
    if (!bytes) return FALSE;
    bytes_ = std::move(bytes);
    width_ = w;
    height_ = h;
    OnCreate();
    return TRUE;
}

// Reads either of two layouts: one marked "2.0" that stores a single span per row, or a bare width
// and height followed by all the bytes. The plane changes only once the whole input has been
// accepted.
BOOL CAlphaPlane::Parse(const BYTE* file, size_t size) {
    if (!file || size < 8) return FALSE;
    std::unique_ptr<BYTE[]> bytes;
    int64_t w, h;
    if (std::memcmp(file, "2.0\0", 4) == 0) {
        if (size < 12) return FALSE;
        w = LoadLe32(file + 4);
        h = LoadLe32(file + 8);
        if (!PlaneSizeOk(w, h) || w > INT32_MAX || h > INT32_MAX) return FALSE;
        // The row records and the span bytes that follow them.
        if (uint64_t(h) * 16 > size - 12) return FALSE;
        const BYTE* records = file + 12;
        // Span offsets count from here. With three rows the records take 48 bytes and the spans
        // begin at byte 60.
        const size_t spanBase = 12 + size_t(h) * 16;
        const size_t spanBytes = size - spanBase;
        // Must start as zeros: rows without a span, and the columns either side of one, are not
        // written below.
        bytes.reset(new (std::nothrow) BYTE[size_t(w * h) + 1]());
        if (!bytes) return FALSE;
        for (int64_t i = 0; i < h; ++i) {
            const BYTE* rec = records + i * 16;
            if (LoadLeInt32(rec) == 0) continue;
            int64_t start = LoadLeInt32(rec + 4), count = LoadLeInt32(rec + 8), offset = LoadLeInt32(rec + 12);
            // The values are held in 64 bits, so these sums can't wrap. A record with start 10,
            // count 5 and offset 100 fills columns 10 to 14 from the five bytes at spanBase + 100.
            if (start < 0 || count < 0 || offset < 0 || start + count > w) return FALSE;
            if (uint64_t(offset) + uint64_t(count) > spanBytes) return FALSE;
            std::memcpy(bytes.get() + i * w + start, file + spanBase + offset, size_t(count));
        }
    } else {
        w = LoadLeInt32(file);
        h = LoadLeInt32(file + 4);
        if (!PlaneSizeOk(w, h)) return FALSE;
        if (uint64_t(w * h) > size - 8) return FALSE;
        bytes.reset(new (std::nothrow) BYTE[size_t(w * h) + 1]);
        if (!bytes) return FALSE;
        std::memcpy(bytes.get(), file + 8, size_t(w * h));
    }
    bytes_ = std::move(bytes);
    width_ = int32_t(w);
    height_ = int32_t(h);
    OnCreate();
    return TRUE;
}

// Copies the bytes before letting go of the old ones, so from may even point into this plane.
BOOL CAlphaPlane::TakeBytes(int w, int h, const BYTE* from) {
    if (!from || !PlaneSizeOk(w, h)) return FALSE;
    const size_t n = size_t(w) * size_t(h);
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[n + 1]);
    if (!bytes) return FALSE;
    std::memcpy(bytes.get(), from, n);
    bytes[n] = 0;
    bytes_ = std::move(bytes);
    width_ = w;
    height_ = h;
    OnCreate();
    return TRUE;
}

void CAlphaPlane::Destroy() {
    // The hook runs first, while the bytes and the size are still there.
    OnDestroy();
    bytes_.reset();
    width_ = height_ = 0;
}

BYTE CAlphaPlane::Get(int x, int y) const {
    if (!bytes_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return bytes_[size_t(y) * size_t(width_) + size_t(x)];
}

void CAlphaPlane::Fill(BYTE value) {
    if (bytes_) std::memset(bytes_.get(), value, size_t(width_) * size_t(height_));
}

CNamedAlphaPlane::CNamedAlphaPlane() = default;

CNamedAlphaPlane::~CNamedAlphaPlane() { Destroy(); }

// Looks for a decoded plane in the cache first and reads the archive if there is none. A fresh
// decode is also copied into the cache when the file has a key and the plane isn't empty and fits.
BOOL CNamedAlphaPlane::Load(const char* relPath) {
    if (!relPath || std::strlen(relPath) >= kNameBytes) return FALSE;
    CDataFile file(relPath);
    std::string key;
    const bool kept = gfx_cache::KeyOf(file, &key);
    auto decoded = kept ? gfx_cache::Planes().Find(key) : nullptr;
    if (!decoded) {
        if (!g_archiveManager.ReadFile(&file) || !file.data) return FALSE;
        // LoadMemory sets the name and loadMarker_ as well, so this path has nothing more to set.
        if (!LoadMemory(relPath, file.data, file.size)) return FALSE;
        const size_t n = size_t(width_) * size_t(height_);
        if (kept && n && gfx_cache::Planes().Fits(n)) {
            auto copy = std::make_shared<gfx_cache::DecodedPlane>(width_, height_);
            // If the cache copy has no memory, the load still succeeds and the plane just isn't
            // kept.
            if (copy->block.Data()) {
                std::memcpy(copy->block.Data(), bytes_.get(), n);
                gfx_cache::Planes().Insert(key, std::move(copy));
            }
        }
        return TRUE;
    }
    char name[kNameBytes];
    std::strcpy(name, relPath);
    // The name changes after the bytes have been taken, so a failed load keeps the old plane
    // together with its old name.
    if (!TakeBytes(decoded->width, decoded->height, decoded->Data())) return FALSE;
    std::memcpy(name_, name, kNameBytes);
    loadMarker_ = 0;
    return TRUE;
}

BOOL CNamedAlphaPlane::LoadMemory(const char* relPath, const BYTE* file, size_t size) {
    if (!relPath || std::strlen(relPath) >= kNameBytes) return FALSE;
    // The name is copied first: relPath may point into this plane's name.
    char name[kNameBytes];
    std::strcpy(name, relPath);
    if (!Parse(file, size)) return FALSE;
    std::memcpy(name_, name, kNameBytes);
    loadMarker_ = 0;
    return TRUE;
}

void CNamedAlphaPlane::FillRect(BYTE value, const RECT* rect) {
    if (!bytes_) return;
    if (!rect) {
        Fill(value);
        return;
    }
    // Cut to the plane; a rectangle wholly outside comes out empty and nothing is written.
    int64_t l = std::max<int64_t>(rect->left, 0), t = std::max<int64_t>(rect->top, 0);
    int64_t r = std::min<int64_t>(rect->right, width_), b = std::min<int64_t>(rect->bottom, height_);
    if (l >= r || t >= b) return;
    for (int64_t y = t; y < b; ++y) std::memset(bytes_.get() + y * width_ + l, value, size_t(r - l));
}

void CNamedAlphaPlane::ClearName() { std::memset(name_, 0, sizeof name_); }

// Mode 1 adds src to dst, mode 2 subtracts it, and any other mode copies it. Missing planes and
// rectangles that don't overlap change nothing and still return TRUE.
BOOL CombinePlanes(int mode, CAlphaPlane* dst, int x, int y, CAlphaPlane* src, const RECT* srcRect) {
    if (!dst || !src || !dst->Bytes() || !src->Bytes()) return TRUE;
    int64_t sl = 0, st = 0, sr = src->Width(), sb = src->Height();
    if (srcRect) {
        sl = std::max<int64_t>(srcRect->left, 0);
        st = std::max<int64_t>(srcRect->top, 0);
        sr = std::min<int64_t>(srcRect->right, sr);
        sb = std::min<int64_t>(srcRect->bottom, sb);
    }
    // Destination position of source (sx, sy) is (x + sx - left, y + sy - top)
    // of the requested rectangle.
    int64_t ox = int64_t(x) - (srcRect ? srcRect->left : 0), oy = int64_t(y) - (srcRect ? srcRect->top : 0);
    // Turns the destination's edges into source columns and rows. With ox = -4 the first four
    // source columns are skipped; with ox = 90 and a destination 100 wide, sr is at most 10.
    sl = std::max(sl, -ox);
    st = std::max(st, -oy);
    sr = std::min(sr, dst->Width() - ox);
    sb = std::min(sb, dst->Height() - oy);
    for (int64_t sy = st; sy < sb; ++sy) {
        const BYTE* s = src->Bytes() + sy * src->Width();
        BYTE* d = dst->Bytes() + (sy + oy) * dst->Width();
        for (int64_t sx = sl; sx < sr; ++sx) {
            BYTE& out = d[sx + ox];
            int v = s[sx];
            // Held to a byte: 200 + 100 gives 255, and 50 - 80 gives 0 in mode 2.
            if (mode == 1) v = std::min(255, out + v);
            else if (mode == 2) v = std::max(0, out - v);
            out = BYTE(v);
        }
    }
    return TRUE;
}

// Writes the image at half size into dst, each byte being the average of the lowest channel over a
// block of two by two pixels. (x, y) is where the cut rectangle's first block lands.
BOOL Downsample2x2(CAlphaPlane* dst, int x, int y, CImage32* img, const RECT* rect) {
    if (!dst || !dst->Bytes() || !img || !img->HasPixels()) return TRUE;
    int64_t l = 0, t = 0, r = img->Width(), b = img->Height();
    if (rect) {
        l = std::max<int64_t>(rect->left, 0);
        t = std::max<int64_t>(rect->top, 0);
        r = std::min<int64_t>(rect->right, r);
        b = std::min<int64_t>(rect->bottom, b);
    }
    const int64_t w = img->Width(), lastX = img->Width() - 1, lastY = img->Height() - 1;
    const uint32_t* px = img->Pixels();
    for (int64_t i = 0; t + 2 * i < b; ++i) {
        int64_t dy = int64_t(y) + i;
        if (dy < 0 || dy >= dst->Height()) continue;
        int64_t y0 = t + 2 * i, y1 = std::min(y0 + 1, lastY);
        for (int64_t j = 0; l + 2 * j < r; ++j) {
            int64_t dx = int64_t(x) + j;
            if (dx < 0 || dx >= dst->Width()) continue;
            // In the image's last column the neighbour is the pixel itself, so an image 5 wide
            // counts column 4 twice instead of reading into the next row.
            int64_t x0 = l + 2 * j, x1 = std::min(x0 + 1, lastX);
            uint32_t sum = (px[y0 * w + x0] & 0xFF) + (px[y0 * w + x1] & 0xFF) + (px[y1 * w + x0] & 0xFF) +
                           (px[y1 * w + x1] & 0xFF);
            // Four bytes sum to 1020 at most, so the quarter fits a byte. The fraction is dropped:
            // 10, 20, 30 and 41 give 25.
            dst->Bytes()[dy * dst->Width() + dx] = BYTE(sum >> 2);
        }
    }
    return TRUE;
}

// 32-bit images: creation, the .bmp reader, the 24-bit thumbnail writer and
// the whole-image colour helpers.
#include "gfx/Image32.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/DebugTrace.h"
#include "base/LittleEndian.h"
#include "gfx/PixelOps.h"
#include "platform/Files.h"

using namespace gfx_detail;

namespace {

// The rectangle (NULL: the whole image) cut to the image; false when empty.
bool ClipToImage(const CImage32* img, const RECT* rect, RECT* out) {
    RECT r = rect ? *rect : RECT{0, 0, img->Width(), img->Height()};
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > img->Width()) r.right = img->Width();
    if (r.bottom > img->Height()) r.bottom = img->Height();
    *out = r;
    // A rectangle that is inverted or lies wholly outside fails here, so callers that go on can
    // rely on a width and height of at least 1.
    return r.left < r.right && r.top < r.bottom;
}

// A 40-byte header for a 32-bit top-down image, or false for a size the
// bitmap code cannot hold.
bool MakeHeader32(int width, int height, BITMAPINFOHEADER* h) {
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return false;
    // Computed in 64 bits because two sides at the limit give 65535 * 65535 * 4 = 17179344900
    // bytes. The negative height stored below makes the rows top-down, so row y starts at y *
    // width.
    int64_t bytes = int64_t(width) * 4 * height;
    if (bytes > kMaxBitmapBytes) return false;
    *h = BITMAPINFOHEADER{40, width, -height, 1, 32, BI_RGB, uint32_t(bytes), 0, 0, 0, 0};
    return true;
}

}  // namespace

BOOL CImage32::Create(int width, int height) { return Make(width, height, true); }

BOOL CImage32::Make(int width, int height, bool cleared) {
    BITMAPINFOHEADER h;
    if (!MakeHeader32(width, height, &h)) {
        DebugTrace("CDib::Create -> CreateDIBSection に失敗しました.\n");
        return FALSE;
    }
    // A cleared block is black already (high bytes 0).
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&h);
    // Only the 40 header bytes exist behind this pointer; BITMAPINFO also declares a colour entry,
    // and the size passed says that it is not there.
    return cleared ? CDib::Create(info, 40) : CDib::CreateUncleared(info, 40);
}

BOOL CImage32::LoadBmpMemory(const BYTE* file, size_t size) { return LoadBmpRows(file, size, nullptr); }

BOOL CImage32::LoadBmpMemoryPart(const BYTE* file, size_t size, const RECT& part) {
    return LoadBmpRows(file, size, &part);
}

namespace {

// The file's rows as a source read where they lie, once each: every header
// field and the stated size against the bytes present are checked first.
BOOL OpenBmp(const BYTE* file, size_t size, CDib* source, std::vector<uint32_t>* info) {
    // 54 is the 14-byte file header plus the 40-byte info header, so every fixed field read below
    // lies inside the file.
    if (!file || size < 54) {
        DebugTrace("CImage32::LoadBmpMemory -> ファイルが短すぎます.\n");
        return FALSE;
    }
    uint32_t offset = LoadLe32(file + 10);
    if (offset < 54 || offset > size || offset - 14 > uint32_t(INT_MAX)) {
        DebugTrace("CImage32::LoadBmpMemory -> 画素データの位置が不正です.\n");
        return FALSE;
    }
    // The rows the header states must all be in the file before anything is
    // allocated for them (a few bytes may claim a picture of a gigabyte).
    // Sides past the limit are refused below; here they count as the limit.
    const int64_t statedWidth = std::min<int64_t>(LoadLeInt32(file + 18), kMaxBitmapSide);
    // A negative height marks top-down rows, so its magnitude counts. llabs works in 64 bits,
    // where even the smallest 32-bit value has a positive counterpart.
    const int64_t statedHeight = std::min<int64_t>(std::llabs(LoadLeInt32(file + 22)), kMaxBitmapSide);
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
    // gives 16 bytes.
    const int64_t rowBytes = (statedWidth * (file[28] | file[29] << 8) + 31) / 32 * 4;
    if (rowBytes * statedHeight > int64_t(size - offset)) {
        DebugTrace("CImage32::LoadBmpMemory -> 画素データが足りません.\n");
        return FALSE;
    }
    // Everything between the file header and the pixels, so a colour table or masks come along. An
    // 8-bit file with 256 colours and pixels at 1078 gives 1064, which is 40 + 256 * 4.
    int infoBytes = int(offset - 14);
    // The info block is copied out so that the header is read aligned.
    info->assign((size_t(infoBytes) + 3) / 4, 0);
    std::memcpy(info->data(), file + 14, size_t(infoBytes));
    // The source reads its rows straight from the file buffer, which must therefore stay in place
    // until the last ReadRow.
    return source->Attach(reinterpret_cast<const BITMAPINFO*>(info->data()), infoBytes, file + offset, size - offset);
}

}  // namespace

// Calls into once, after the file has passed its checks, with the picture's size. It must return
// room for width * height pixels, filled top row first with no gaps, or null to give up.
BOOL CImage32::DecodeBmp(const BYTE* file, size_t size, const std::function<uint32_t*(int width, int height)>& into) {
    CDib source;
    std::vector<uint32_t> info;
    if (!OpenBmp(file, size, &source, &info)) return FALSE;
    const int w = source.Width(), h = source.Height();
    uint32_t* out = into(w, h);
    if (!out) return FALSE;
    for (int y = 0; y < h; ++y) source.ReadRow(0, y, w, out + int64_t(y) * w);
    return TRUE;
}

BOOL CImage32::LoadBmpRows(const BYTE* file, size_t size, const RECT* part) {
    CDib source;
    std::vector<uint32_t> info;
    // Checked before this image is made.
    if (!OpenBmp(file, size, &source, &info)) return FALSE;
    if (!part)
        return LoadRows(source.Width(), source.Height(),
                        [&](int y, int count, uint32_t* out) { source.ReadRow(0, y, count, out); });
    // A part that reaches outside the picture is refused, not clipped, so the image always gets
    // the size that was asked for.
    const RECT r = *part;
    if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top || r.right > source.Width() ||
        r.bottom > source.Height())
        return FALSE;
    // LoadRows counts y from the top of the part; r.top turns it back into a row of the file's
    // picture.
    return LoadRows(r.right - r.left, r.bottom - r.top,
                    [&](int y, int count, uint32_t* out) { source.ReadRow(r.left, r.top + y, count, out); });
}

BOOL CImage32::LoadRows(int width, int height, const std::function<void(int y, int count, uint32_t* out)>& row) {
    const bool fresh = !HasPixels();
    // Every byte of a fresh image is written below, high bytes 0; an image
    // that holds pixels keeps its size and takes the picture at the origin.
    if (!Make(width, height, false) && fresh) return FALSE;
    // Make fails on an image that already has pixels, and that failure is passed over above. A 640
    // x 480 image given an 800 x 300 picture takes 640 pixels of 300 rows and keeps its other
    // rows. The row step is this image's own width_, not the picture's.
    const int w = std::min(Width(), width), h = std::min(Height(), height);
    for (int y = 0; y < h; ++y) row(y, w, Pixels() + int64_t(y) * width_);
    if (!fresh) ClearAlpha();
    return TRUE;
}

// Works only on an image without pixels, since Create refuses one that has them. The copy is a
// draw between two memory DCs, and each is released only if it was obtained.
BOOL CImage32::CopyFrom(CImage32* src) {
    if (!src || !src->HasPixels() || !Create(src->Width(), src->Height())) return FALSE;
    HDC mine = GetMemDC();
    HDC theirs = src->GetMemDC();
    BOOL drawn = (mine && theirs) ? src->Draw(mine, 0, 0, nullptr) : FALSE;
    if (theirs) src->ReleaseMemDC();
    if (mine) ReleaseMemDC();
    ClearAlpha();
    return drawn;
}

void CImage32::ClearAlpha() {
    uint32_t* p = Pixels();
    if (!p) return;
    for (int i = 0, n = PixelCount(); i < n; ++i) p[i] &= 0x00FFFFFF;
}

BOOL CImage32::GetPixel(int x, int y, COLORREF* out) const {
    if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return FALSE;
    uint32_t p = Pixels()[int64_t(y) * width_ + x];
    // Pixels hold red in bits 16 to 23 and a COLORREF holds it in the low byte, so the outer
    // channels swap: 0x00FF8000 becomes 0x000080FF.
    if (out) *out = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    return TRUE;
}

void CImage32::Fill(COLORREF colour, const RECT* rect) {
    RECT r;
    if (!pixels_ || !ClipToImage(this, rect, &r)) return;
    uint32_t px = ColorToPixel(colour);
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = Pixels() + int64_t(y) * width_;
        for (int x = r.left; x < r.right; ++x) row[x] = px;
    }
}

BOOL CImage32::EncodeBmp24(const RECT* rect, std::vector<uint8_t>* out) {
    RECT r;
    if (!out || !pixels_ || !ClipToImage(this, rect, &r)) return FALSE;
    int w = r.right - r.left, h = r.bottom - r.top;
    // The positive height makes the rows bottom-up, and the image size counts padded rows: a width
    // of 5 needs 15 bytes, rounded up to 16.
    BITMAPINFOHEADER hdr{40, w, h, 1, 24, BI_RGB, uint32_t(((w * 3 + 3) & ~3) * h), 0, 0, 0, 0};
    CDib temp;
    // The zeroing Create is used so that padding bytes no pixel covers have a fixed value in the
    // encoded file.
    if (!temp.Create(reinterpret_cast<const BITMAPINFO*>(&hdr), 40)) return FALSE;
    HDC mine = GetMemDC();
    HDC theirs = temp.GetMemDC();
    BOOL drawn = (mine && theirs) ? Draw(theirs, 0, 0, &r) : FALSE;
    if (theirs) temp.ReleaseMemDC();
    if (mine) ReleaseMemDC();
    return drawn && temp.EncodeBmp(out);
}

BOOL CImage32::SaveBmp24(const char* path, const RECT* rect) {
    std::vector<uint8_t> bytes;
    if (!path || !EncodeBmp24(rect, &bytes)) return FALSE;
    return platform::WriteFileAtomic(platform::NativePath(path), bytes.data(), bytes.size()) ? TRUE : FALSE;
}

// Writes four bytes per pixel of the clipped rectangle, row by row: hue 0 to 359 as low and high
// byte, then saturation and value, each 0 to 255. The block comes from malloc and passes to the
// caller, who releases it with free. *out is null when there is nothing to convert or memory runs
// out.
void RgbToHsv(CImage32* img, const RECT* rect, BYTE** out) {
    if (!out) return;
    *out = nullptr;
    RECT r;
    if (!img || !img->HasPixels() || !ClipToImage(img, rect, &r)) return;
    size_t cells = size_t(r.right - r.left) * size_t(r.bottom - r.top);
    auto* block = static_cast<BYTE*>(std::malloc(cells * 4));
    if (!block) return;
    BYTE* o = block;
    for (int y = r.top; y < r.bottom; ++y) {
        const uint32_t* row = img->Pixels() + int64_t(y) * img->Width();
        for (int x = r.left; x < r.right; ++x, o += 4) {
            int R = (row[x] >> 16) & 0xFF, G = (row[x] >> 8) & 0xFF, B = row[x] & 0xFF;
            int mx = R > G ? (R > B ? R : B) : (G > B ? G : B);
            int mn = R < G ? (R < B ? R : B) : (G < B ? G : B);
            int H = 0, S = 0;
            // Grey has no hue and would divide by zero below, so it keeps hue and saturation 0.
            // For R 200, G 100, B 50 the spread d is 150, S is 150 * 255 / 200 = 191 and H is 40 -
            // 20 = 20.
            if (mx != mn) {
                int d = mx - mn;
                S = d * 255 / mx;
                if (R == mx) H = G * 60 / d - B * 60 / d;
                else if (G == mx) H = B * 60 / d - R * 60 / d + 120;
                else H = R * 60 / d - G * 60 / d + 240;
                // Only the red branch can go below zero: R 200, G 50, B 100 gives 20 - 40 = -20,
                // stored as 340.
                if (H < 0) H += 360;
            }
            auto h16 = uint16_t(int16_t(H));
            o[0] = BYTE(h16);
            o[1] = BYTE(h16 >> 8);
            o[2] = BYTE(S);
            o[3] = BYTE(mx);
        }
    }
    *out = block;
}

uint32_t HsvPixel(int H, int S, int V) {
    int R, G, B;
    if (S == 0) {
        R = G = B = V;
    } else {
        // Six times the hue splits into a 60-degree sector and a position f of 0 to 359 within it,
        // keeping the sums in integers. H 20, S 191, V 200 gives sector 0 and f 120, then p = 50
        // and t = 100, which is the pixel 200, 100, 50 again.
        int h6 = H * 6, sector = h6 / 360, f = h6 % 360;
        int p = (255 - S) * V / 255;
        int q = (255 - S * f / 360) * V / 255;
        int t = (255 - S * (360 - f) / 360) * V / 255;
        switch (sector) {
        case 0: R = V, G = t, B = p; break;
        case 1: R = q, G = V, B = p; break;
        case 2: R = p, G = V, B = t; break;
        case 3: R = p, G = q, B = V; break;
        case 4: R = t, G = p, B = V; break;
        case 5: R = V, G = p, B = q; break;
        // A coloured pixel with hue 360 lands in sector 6 and turns black, not red, so a shifted
        // hue has to be wrapped below 360 first.
        default: R = G = B = 0; break;
        }
    }
    return (uint32_t(R & 0xFF) << 16) | (uint32_t(G & 0xFF) << 8) | uint32_t(B & 0xFF);
}

// Expects the cell layout of RgbToHsv. No cell count is passed, so the rectangle must clip to the
// same size as the one the cells were made from.
void HsvToRgb(CImage32* img, const RECT* rect, const BYTE* cells) {
    RECT r;
    if (!img || !cells || !img->HasPixels() || !ClipToImage(img, rect, &r)) return;
    const BYTE* c = cells;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = img->Pixels() + int64_t(y) * img->Width();
        for (int x = r.left; x < r.right; ++x, c += 4) {
            // Read back as signed 16 bits, so a hue that was lowered below zero arrives negative
            // and not as a large number.
            const int H = int16_t(uint16_t(c[0] | (c[1] << 8)));
            // The pixel's high byte is kept; only the three colour channels are replaced.
            row[x] = (row[x] & 0xFF000000u) | HsvPixel(H, c[2], c[3]);
        }
    }
}

namespace {

// Pixels a whole-image blend may touch: the stated count, cut to what every
// image holds.
int64_t BlendCount(CImage32* a, CImage32* b, CImage32* c, int width, int height) {
    // A count of 0 also protects the callers: they may hold null pixel pointers, and with no
    // pixels to blend neither of their loops touches them.
    if (!a || !b || !c || !a->HasPixels() || !b->HasPixels() || !c->HasPixels()) return 0;
    if (width <= 0 || height <= 0) return 0;
    int64_t n = int64_t(width) * height;
    for (CImage32* img : {a, b, c})
        if (img->PixelCount() < n) n = img->PixelCount();
    return n;
}

}  // namespace

// Weights the new image by a and the old by 255 - a. Pixels are paired by position in memory, not
// by row and column, so pictures line up only when the images have equal widths.
void BlendImages(CImage32* oldImg, CImage32* newImg, CImage32* out, int width, int height, int a) {
    int64_t n = BlendCount(oldImg, newImg, out, width, height);
    a = Clamp255(a);
    const uint32_t* o = oldImg ? oldImg->Pixels() : nullptr;
    const uint32_t* nw = newImg ? newImg->Pixels() : nullptr;
    uint32_t* dst = out ? out->Pixels() : nullptr;
    int64_t i = 0;
    if (UseFastPaths()) {
        const __m128i ws = Rgb16(a), wd = Rgb16(255 - a);
        for (; i + 4 <= n; i += 4) Store4(dst + i, BlendConst4(Load4(nw + i), Load4(o + i), ws, wd));
    }
    // Finishes the up to three pixels left over from the groups of four, or does the whole run
    // when the fast path is off.
    for (; i < n; ++i) dst[i] = Blend(nw[i], o[i], uint32_t(a));
}

// A wipe steered by one rule byte per pixel. Where level plus rule is below 256 the old pixel
// stays, from 272 up the new one shows, and the 16 steps between blend. At level 100, a rule of
// 150 keeps the old pixel, 160 gives weight (260 - 256) * 16 = 64, and 175 gives 304 and takes the
// new one.
void BlendImagesRule(CImage32* oldImg, CImage32* newImg, CImage32* out, int width, int height, const BYTE* rule,
                     size_t ruleBytes, int level) {
    int64_t n = BlendCount(oldImg, newImg, out, width, height);
    if (!rule) return;
    // Pixels past the end of the rule are left as they are in the output.
    if (int64_t(ruleBytes) < n) n = int64_t(ruleBytes);
    // Beyond these bounds every pixel takes the same branch, so clamping
    // keeps the results and keeps the sums inside int.
    if (level < -256) level = -256;
    if (level > 1024) level = 1024;
    const uint32_t* o = oldImg ? oldImg->Pixels() : nullptr;
    const uint32_t* nw = newImg ? newImg->Pixels() : nullptr;
    uint32_t* dst = out ? out->Pixels() : nullptr;
    int64_t i = 0;
    if (UseFastPaths()) {
        const __m128i lv = _mm_set1_epi32(level), k256 = _mm_set1_epi32(256), k255 = _mm_set1_epi32(255);
        for (; i + 4 <= n; i += 4) {
            __m128i s = _mm_add_epi32(Bytes4(LoadU32(rule + i)), lv);
            // Negative in lanes where s is below 256; the final Select puts the old pixel there,
            // so that weight never shows.
            __m128i w = _mm_slli_epi32(_mm_sub_epi32(s, k256), 4);
            __m128i keepOld = _mm_cmplt_epi32(s, k256);
            __m128i takeNew = _mm_cmpgt_epi32(w, k255);
            __m128i ov = Load4(o + i), nv = Load4(nw + i);
            // The mask keeps each weight within 0 to 255 for the blend. It alters only lanes
            // outside that range, and the two Selects replace exactly those.
            __m128i r = BlendPerPixel4(nv, ov, _mm_and_si128(w, k255));
            r = Select(takeNew, nv, r);
            Store4(dst + i, Select(keepOld, ov, r));
        }
    }
    for (; i < n; ++i) {
        int s = level + rule[i];
        if (s < 256) {
            dst[i] = o[i];
            continue;
        }
        // Weights run from 0 to 240 in steps of 16 for s from 256 to 271; at 272 the weight is 256
        // and the new pixel is copied unblended.
        int w = (s - 256) * 16;
        dst[i] = w >= 256 ? nw[i] : Blend(nw[i], o[i], uint32_t(w));
    }
}

// Device-independent bitmaps kept in plain heap memory.
//
// A CDib owns its BITMAPINFO and its pixel rows for the whole of its life.
// The "memory DC" of a bitmap is a small handle onto those same pixels: it
// lets one bitmap be drawn into another of a different depth or row order
// (the conversions a loaded .bmp goes through) without any windowing
// library. The pixel pointer never moves while the bitmap exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "base/LargeBlocks.h"
#include "platform/Types.h"

// The Windows bitmap headers, field by field (little-endian on disk and in
// memory; the game only runs on little-endian machines).
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr DWORD SRCCOPY = 0x00CC0020;

class CDib;
// The memory device context stand-in: which bitmap it draws from and into.
struct MemoryDC {
    CDib* dib;
};
using HDC = MemoryDC*;

// Largest bitmap the game accepts, per side and in bytes of pixels.
constexpr int kMaxBitmapSide = 65535;
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 30;

class CDib {
public:
    CDib();
    virtual ~CDib();
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    virtual BOOL SaveBmp(const char* path);
    virtual BOOL OnCreate();

    // Builds the bitmap from a BITMAPINFO of infoBytes bytes (header plus
    // colour table or bit masks). Fails, with a debug line, when pixels exist
    // already or when the header describes no bitmap this code can hold:
    // depths other than 1, 4, 8, 16, 24, 32, run-length compression, a
    // colour table or masks that do not fit in infoBytes, a zero or absurd
    // size. The pixels start zeroed.
    BOOL Create(const BITMAPINFO* info, int infoBytes);
    // The same, for a caller that writes every pixel byte itself: the rows
    // start with whatever the allocator gave.
    BOOL CreateUncleared(const BITMAPINFO* info, int infoBytes);
    // A read-only view of rows held elsewhere (a .bmp file in memory), with
    // the same header checks; FALSE when `available` bytes do not hold every
    // row. The rows must outlive the view; nothing may draw into it.
    BOOL Attach(const BITMAPINFO* info, int infoBytes, const BYTE* rows, size_t available);
    void Destroy();

    HDC GetMemDC();
    int ReleaseMemDC();
    // Copies (stretching when sizes differ, nearest pixel) the source
    // rectangle of this bitmap into a rectangle of the bitmap behind dst,
    // converting depth and row order. Needs this bitmap's memory DC open.
    // Only SRCCOPY is known; the target must be 24 or 32 bits.
    BOOL Display(HDC dst, const RECT* dstRect, const RECT* srcRect, DWORD rop);
    BOOL Draw(HDC dst, int x, int y, const RECT* srcRect);
    // The .bmp file SaveBmp writes, built in memory: file header, the
    // 40-byte info header, the colour table or masks, the pixel rows.
    BOOL EncodeBmp(std::vector<uint8_t>* out) const;

    const BITMAPINFOHEADER* Header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(header_.get()); }
    BYTE* Bits() { return pixels_; }
    const BYTE* Bits() const { return pixels_; }
    int32_t ImageSize() const { return imageSize_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Stride() const { return stride_; }
    int DcRefCount() const { return dcRefCount_; }
    bool HasPixels() const { return pixels_ != nullptr; }

    // One pixel as 0x00RRGGBB, x and y in picture coordinates (row 0 on
    // top whatever the row order). The caller stays inside the bitmap.
    uint32_t ReadPixel(int x, int y) const;
    // `count` pixels of row y from x on, as ReadPixel gives them, with the
    // pixel format decided once for the row.
    void ReadRow(int x, int y, int count, uint32_t* out) const;

protected:
    std::unique_ptr<BYTE[]> header_;
    int32_t headerBytes_ = 0;
    // Pixel blocks start on a cache line (and with a stride of a whole number
    // of lines, so does every row): a vector store that straddles two lines
    // costs twice.
    std::unique_ptr<BYTE[], large_blocks::Deleter> pixelBlock_;
    BYTE* pixels_ = nullptr;
    int32_t imageSize_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::unique_ptr<MemoryDC> memDC_;
    int32_t dcRefCount_ = 0;

    // The pixel format, read once from the header by Create.
    int32_t stride_ = 0;
    int bitCount_ = 0;
    bool topDown_ = false;
    int paletteCount_ = 0;
    const RGBQUAD* palette_ = nullptr;
    uint32_t mask_[3] = {};  // red, green, blue for 16 and 32 bits
    int maskShift_[3] = {};
    int maskBits_[3] = {};

    BOOL Build(const BITMAPINFO* info, int infoBytes, const BYTE* rows, size_t available, bool cleared);
    BYTE* RowPointer(int y) { return pixels_ + int64_t(topDown_ ? y : height_ - 1 - y) * stride_; }
    const BYTE* RowPointer(int y) const { return pixels_ + int64_t(topDown_ ? y : height_ - 1 - y) * stride_; }
    void WritePixel(int x, int y, uint32_t pixel);
    void WriteRow(int x, int y, int count, const uint32_t* pixels);
    uint32_t ReadPixelPalette(int index) const;  // index below the palette count
};

// Copies bytes between pixel blocks; with the SSE flag of the processor probe
// and a byte count that is a multiple of 8, through non-temporal stores so
// that large copies do not push the working set out of the cache.
void CopyPixelBytes(void* dst, const void* src, size_t bytes);

// 32-bit top-down images (pixels 0x00RRGGBB, bytes B, G, R, X in memory),
// the .bmp reader and writers, and the colour helpers that work on whole
// images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "gfx/Dib.h"

class CImage32 : public CDib {
public:
    // A black image of the given size (pixels cleared, high bytes 0).
    BOOL Create(int width, int height);
    // Reads a .bmp held in memory (size bytes). Every header field is checked
    // against the size; a file of another depth or row order is converted.
    // An image that already holds pixels keeps its size and the new picture
    // is drawn over it at the origin, clipped. High bytes end up 0.
    BOOL LoadBmpMemory(const BYTE* file, size_t size);
    // Only the rectangle `part` of the picture, as an image of its size:
    // the other rows are never converted. FALSE when the part does not lie
    // wholly inside the picture.
    BOOL LoadBmpMemoryPart(const BYTE* file, size_t size, const RECT& part);
    // The same picture as LoadBmpMemory gives a fresh image, written to the
    // width x height words that `into` hands out (none: FALSE), rows without
    // padding. For a copy kept outside any image.
    static BOOL DecodeBmp(const BYTE* file, size_t size, const std::function<uint32_t*(int width, int height)>& into);
    // A picture of width x height whose rows `row` writes (count pixels of
    // row y, 0x00RRGGBB), under LoadBmpMemory's rules for an image that
    // holds pixels already.
    BOOL LoadRows(int width, int height, const std::function<void(int y, int count, uint32_t* out)>& row);
    BOOL CopyFrom(CImage32* src);
    void ClearAlpha();
    BOOL GetPixel(int x, int y, COLORREF* out) const;
    BOOL GetPixelColor(int x, int y, COLORREF* out) const { return GetPixel(x, y, out); }
    // Fills the whole image or the part of rect that lies inside it.
    void Fill(COLORREF colour, const RECT* rect);
    // Writes the rectangle (NULL: the whole image) as a bottom-up 24-bit .bmp.
    BOOL SaveBmp24(const char* path, const RECT* rect);
    // The same file, built in memory.
    BOOL EncodeBmp24(const RECT* rect, std::vector<uint8_t>* out);

    uint32_t* Pixels() { return reinterpret_cast<uint32_t*>(pixels_); }
    const uint32_t* Pixels() const { return reinterpret_cast<const uint32_t*>(pixels_); }
    int PixelCount() const { return width_ * height_; }

protected:
    // A 32-bit top-down image, black or (for a caller that writes every
    // pixel) with its rows as allocated.
    BOOL Make(int width, int height, bool cleared);

private:
    BOOL LoadBmpRows(const BYTE* file, size_t size, const RECT* part);
};

// COLORREF (0x00BBGGRR) to pixel (0x00RRGGBB); -1 stays -1 ("no key").
constexpr uint32_t ColorToPixel(COLORREF c) {
    return c == 0xFFFFFFFFu ? c : ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// HSV cells of the rectangle (NULL: the whole image; clipped to the image):
// 4 bytes each, hue int16 0..359, saturation, value. The block is the
// caller's, to free with free(). *out is NULL when the rectangle is empty.
void RgbToHsv(CImage32* img, const RECT* rect, BYTE** out);
// Writes cells of the same rectangle back; high bytes stay as they were.
void HsvToRgb(CImage32* img, const RECT* rect, const BYTE* cells);
// One cell's pixel as HsvToRgb writes it (high byte 0).
uint32_t HsvPixel(int hue, int saturation, int value);

// Crossfade of width x height pixels in memory order (fewer when an image is
// smaller): out = (new x a + old x (255 - a)) >> 8, a clamped to 0..255.
void BlendImages(CImage32* oldImg, CImage32* newImg, CImage32* out, int width, int height, int a);
// Rule fade: per pixel s = level + rule byte; below 256 the old pixel, else
// weight (s - 256) x 16, at 256 or more the new pixel. ruleBytes limits the
// pixels processed as the image sizes do.
void BlendImagesRule(CImage32* oldImg, CImage32* newImg, CImage32* out, int width, int height, const BYTE* rule,
                     size_t ruleBytes, int level);

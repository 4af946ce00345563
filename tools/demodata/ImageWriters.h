// Writers of the game's picture files for the demo data set: .bmp (24-bit,
// bottom-up, as the game's own thumbnail writer makes them), .wm2 (8-bit
// masks, span or raw layout) and .til (tile sets with per-pixel alpha).
//
// Self-contained: standard library only. A tool draws into the plain
// picture records below and encodes them; every encoder returns the file's
// bytes (empty for an invalid picture), and WriteBytes puts them on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

// Colour picture: width x height words 0x00RRGGBB (top row first); the high
// byte is ignored by the .bmp writer and is the alpha (0..255) for .til.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Picture() = default;
    Picture(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint32_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // Fills the part of (x, y, w, h) inside the picture.
    void FillRect(int x, int y, int w, int h, uint32_t value);
    // A one-pixel frame along the inside of (x, y, w, h).
    void FrameRect(int x, int y, int w, int h, uint32_t value);
};

// Coverage mask: width x height bytes, 0 transparent .. 255 opaque.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;

    Mask() = default;
    Mask(int w, int h, uint8_t fill = 0) : width(w), height(h), bytes(size_t(w) * size_t(h), fill) {}
    uint8_t& At(int x, int y) { return bytes[size_t(y) * size_t(width) + size_t(x)]; }
    void FillRect(int x, int y, int w, int h, uint8_t value);
};

// 24-bit bottom-up .bmp (54-byte header, rows padded to 4 bytes).
std::vector<uint8_t> EncodeBmp24(const Picture& picture);

// .wm2 span layout: "2.0\0", width, height, one {used, start, count, offset}
// record per row covering the row's nonzero bytes (from the first nonzero
// to the last), then the span bytes.
std::vector<uint8_t> EncodeWm2(const Mask& mask);
// .wm2 raw layout: width, height, then the bytes row by row.
std::vector<uint8_t> EncodeWm2Raw(const Mask& mask);

// .til from a sheet of tileWidth x tileHeight frames laid out row-major
// (tile n at column n % columns, row n / columns); each pixel's high byte is
// its alpha. Rows are trimmed to the run from the first to the last pixel
// with nonzero alpha; a row without one is written as unused.
std::vector<uint8_t> EncodeTil(const Picture& sheet, int tileWidth, int tileHeight);

// Writes bytes to path (creating or replacing the file); false on failure.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace demodata

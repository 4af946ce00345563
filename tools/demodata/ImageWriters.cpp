// Encoders of .bmp, .wm2 and .til for the demo data set.
#include "ImageWriters.h"

#include <algorithm>
#include <cstdio>

namespace demodata {

namespace {

// Low byte first, as in all the formats written here: 0x4D42 comes out as the letters "BM".
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// The encoders index pixels by width and height, so the buffer must hold exactly w * h of them.
// The product is taken in size_t, since it could overflow an int. When this fails, the encoders
// return an empty vector.
bool Valid(int w, int h, size_t n) { return w > 0 && h > 0 && n == size_t(w) * size_t(h); }

}  // namespace

void Picture::FillRect(int x, int y, int w, int h, uint32_t value) {
    // Clipped to the picture, so a rectangle may start or end outside it: x = -3 with w = 10 fills
    // columns 0 to 6. A width or height of zero or less fills nothing.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) At(xx, yy) = value;
}

void Picture::FrameRect(int x, int y, int w, int h, uint32_t value) {
    // Needed because each edge is one pixel thick whatever the size: with w = 0 the left edge
    // would still be drawn.
    if (w <= 0 || h <= 0) return;
    FillRect(x, y, w, 1, value);
    FillRect(x, y + h - 1, w, 1, value);
    FillRect(x, y, 1, h, value);
    FillRect(x + w - 1, y, 1, h, value);
}

void Mask::FillRect(int x, int y, int w, int h, uint8_t value) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) At(xx, yy) = value;
}

std::vector<uint8_t> EncodeBmp24(const Picture& p) {
    std::vector<uint8_t> out;
    if (!Valid(p.width, p.height, p.pixels.size())) return out;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes of pixels and a
    // stride of 16.
    const uint32_t stride = (uint32_t(p.width) * 3 + 3) & ~3u;
    const uint32_t imageSize = stride * uint32_t(p.height);
    out.reserve(54 + imageSize);
    Put16(out, 0x4D42);
    Put32(out, 54 + imageSize);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, uint32_t(p.width));
    Put32(out, uint32_t(p.height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, imageSize);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    // A positive height in the header means that the bottom row comes first. Each 0x00RRGGBB pixel
    // is written as blue, green, red, and its top byte is dropped.
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width; ++x) {
            uint32_t v = p.At(x, y);
            out.push_back(uint8_t(v));
            out.push_back(uint8_t(v >> 8));
            out.push_back(uint8_t(v >> 16));
        }
        for (uint32_t pad = uint32_t(p.width) * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> EncodeWm2(const Mask& m) {
    std::vector<uint8_t> out;
    if (!Valid(m.width, m.height, m.bytes.size())) return out;
    out.insert(out.end(), {'2', '.', '0', 0});
    Put32(out, uint32_t(m.width));
    Put32(out, uint32_t(m.height));
    // Span bytes are gathered apart because the table of all rows must come before them in the
    // file. The offsets in the table count from the start of the span data.
    std::vector<uint8_t> spans;
    for (int y = 0; y < m.height; ++y) {
        const uint8_t* row = m.bytes.data() + size_t(y) * size_t(m.width);
        int first = 0, last = m.width - 1;
        while (first < m.width && row[first] == 0) ++first;
        while (last >= first && row[last] == 0) --last;
        if (first > last) {
            // An empty row still takes four words, so the table keeps 16 bytes per row.
            for (int i = 0; i < 4; ++i) Put32(out, 0);
            continue;
        }
        // One span per row, from the first to the last nonzero byte, with any zeros between them
        // stored too: the row 0 0 5 0 7 0 gives first 2, length 3 and the bytes 5 0 7.
        Put32(out, 1);
        Put32(out, uint32_t(first));
        Put32(out, uint32_t(last - first + 1));
        Put32(out, uint32_t(spans.size()));
        spans.insert(spans.end(), row + first, row + last + 1);
    }
    out.insert(out.end(), spans.begin(), spans.end());
    return out;
}

std::vector<uint8_t> EncodeWm2Raw(const Mask& m) {
    std::vector<uint8_t> out;
    if (!Valid(m.width, m.height, m.bytes.size())) return out;
    Put32(out, uint32_t(m.width));
    Put32(out, uint32_t(m.height));
    out.insert(out.end(), m.bytes.begin(), m.bytes.end());
    return out;
}

std::vector<uint8_t> EncodeTil(const Picture& sheet, int tileWidth, int tileHeight) {
    std::vector<uint8_t> out;
    if (!Valid(sheet.width, sheet.height, sheet.pixels.size()) || tileWidth <= 0 || tileHeight <= 0) return out;
    // Whole tiles only; a remainder at the right or the bottom of the sheet is left out.
    const int columns = sheet.width / tileWidth, rows = sheet.height / tileHeight;
    Put32(out, 0);
    Put32(out, uint32_t(sheet.width));
    Put32(out, uint32_t(sheet.height));
    Put32(out, uint32_t(tileWidth));
    Put32(out, uint32_t(tileHeight));
    for (int t = 0; t < columns * rows; ++t) {
        // Tiles run left to right, then down: with 4 columns, tile 5 is in column 1 of row 1.
        const int ox = (t % columns) * tileWidth, oy = (t / columns) * tileHeight;
        for (int y = 0; y < tileHeight; ++y) {
            // Trims by the alpha byte alone, so alpha must be set before encoding; a sheet with
            // none gives only empty rows.
            int first = 0, last = tileWidth - 1;
            while (first < tileWidth && (sheet.At(ox + first, oy + y) >> 24) == 0) ++first;
            while (last >= first && (sheet.At(ox + last, oy + y) >> 24) == 0) --last;
            if (first > last) {
                Put32(out, 16);
                for (int i = 0; i < 3; ++i) Put32(out, 0);
                continue;
            }
            const int count = last - first + 1;
            // The size counts the record's own four words: a span of 3 pixels gives 16 + 12 = 28.
            Put32(out, uint32_t(16 + 4 * count));
            Put32(out, 1);
            Put32(out, uint32_t(first));
            Put32(out, uint32_t(count));
            for (int x = first; x <= last; ++x) Put32(out, sheet.At(ox + x, oy + y));
        }
    }
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a failed write; it also reports
    // errors in flushing buffered bytes.
    return std::fclose(f) == 0 && ok;
}

}  // namespace demodata

/*
 * Steps through strings of one- and two-byte characters, and measures or draws text line by line
 * with a platform font. Counting and picking a character advance by the same rule, so their
 * indexes agree. Measuring and drawing share one loop, and both replace the caller's rectangle
 * with the text's bounds cut to it.
 */
#include "gfx/TextHelpers.h"

#include <algorithm>
#include <cstring>
#include <string_view>

int MbcsCharCount(const char* s) {
    int n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++n) {
        // A lead byte just before the terminator counts as one byte, so the step cannot jump past
        // the end.
        p += (IsLeadByte(*p) && p[1] != 0) ? 2 : 1;
    }
    return n;
}

// An index that is negative or past the last character leaves out empty.
void MbcsCharAt(const char* s, int index, char out[3]) {
    out[0] = out[1] = out[2] = '\0';
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    for (int i = 0; *p; ++i) {
        const int len = (IsLeadByte(*p) && p[1] != 0) ? 2 : 1;
        if (i == index) {
            std::memcpy(out, p, static_cast<size_t>(len));
            return;
        }
        p += len;
    }
}

HFONT CreateGdiFont(const char* face, int height, int width, int weight, BOOL italic, BOOL underline, BOOL strikeOut) {
    platform::FontRequest req;
    req.height = height;
    req.width = width;
    req.weight = weight;
    req.italic = italic != 0;
    req.underline = underline != 0;
    req.strikeOut = strikeOut != 0;
    // A LOGFONT holds 31 bytes of face name and its terminator.
    if (face) req.faceSjis.assign(face, strnlen(face, 31));
    return platform::CreateTextFont(req);
}

void DeleteGdiFont(HFONT font) { platform::DeleteTextFont(font); }

void DrawTextAligned(HDC dc, RECT* rect, const char* text, HFONT font, COLORREF colour, int lineHeight, int flags) {
    if (!rect || !text || !font) return;
    const bool measure = (flags & DTA_MEASURE) != 0;
    platform::TextSurface surface;
    // Measuring needs no target, so dc may be null.
    if (!measure) {
        CDib* dib = dc ? dc->dib : nullptr;
        const BITMAPINFOHEADER* h = dib ? dib->Header() : nullptr;
        // The game draws text into its 32-bit top-down images only.
        if (!h || h->biBitCount != 32 || h->biHeight >= 0 || !dib->Bits()) return;
        // The stride goes from bytes to pixels: 3200 becomes 800.
        surface = platform::TextSurface{reinterpret_cast<uint32_t*>(dib->Bits()), dib->Width(), dib->Height(),
                                        dib->Stride() / 4};
    }
    const platform::TextMetrics m = platform::GetTextMetrics(font);
    int vertical = flags & 0xF0;
    if (lineHeight == 0) {
        lineHeight = m.height;
        vertical = 0;
    }
    const int horizontal = flags & 0xF;
    const int width = rect->right - rect->left;
    RECT box{0, 0, 0, 0};
    int top = rect->top;
    std::string_view all(text);
    size_t pos = 0;
    for (;;) {
        size_t end = all.find('\n', pos);
        // A line is cut at 8191 bytes, and the rest up to the newline is skipped.
        std::string_view line =
            all.substr(pos, std::min(end == std::string_view::npos ? all.size() : end, pos + 8191) - pos);
        const SIZE extent = platform::GetTextExtent(font, line);
        int x = rect->left;
        // With left 10, width 100 and extent 40, centred text starts at 40 and right-aligned text
        // at 70.
        if (horizontal == 2) x = rect->left + (width - extent.cx) / 2;
        else if (horizontal == 3) x = rect->left + width - extent.cx;
        int y = top;
        if (vertical == 0x20) y = top + (lineHeight - m.height) / 2;
        else if (vertical == 0x30) y = top + lineHeight - m.height;
        if (!measure) platform::DrawText(font, surface, x, y, line, colour, *rect);
        box = UnionRects(box, RECT{x, y, x + extent.cx, y + extent.cy});
        // Text ending in a newline gets one more, empty line.
        if (end == std::string_view::npos) break;
        pos = end + 1;
        top += lineHeight;
    }
    // Written only after the loop, because each line is placed from the original rectangle.
    IntersectRects(*rect, box, rect);
}

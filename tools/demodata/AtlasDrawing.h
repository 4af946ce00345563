// Drawing of the widgets of a screen atlas from the screen's geometry
// rectangles: whole panels, four looks side by side, digit strips.
#pragma once

#include <algorithm>
#include <string>

#include "Placeholders.h"
#include "platform/Types.h"

namespace demodata {

inline constexpr uint32_t kLookColours[4] = {0x00304060, 0x005070A0, 0x00A06030, 0x00404040};
inline constexpr const char* kLookMarks[4] = {"", " +", " *", " -"};

inline int W(const RECT& r) { return r.right - r.left; }
inline int H(const RECT& r) { return r.bottom - r.top; }

inline void Whole(Picture& p, Mask& m, const RECT& r, uint32_t fill, const std::string& name) {
    DrawPanel(p, &m, r.left, r.top, W(r), H(r), fill, name);
}

// Four looks side by side: normal, hover, pressed or checked, disabled;
// each drawn `shown` pixels wide of its cell (the rest clear, where another
// widget of the screen stands over its end), the whole cell when 0.
inline void Looks(Picture& p, Mask& m, const RECT& r, const std::string& name, int shown = 0) {
    const int w = W(r) / 4;
    const int drawn = shown > 0 && shown < w ? shown : w;
    for (int s = 0; s < 4; ++s)
        DrawPanel(p, &m, r.left + s * w, r.top, drawn, H(r), kLookColours[s], name + kLookMarks[s]);
}

// A panel whose name stands in a band of it (from `bandTop`, `bandHeight`
// high, within the panel) that nothing the screen draws over the panel
// covers.
inline void NamedInBand(Picture& p, Mask& m, const RECT& r, uint32_t fill, const std::string& name, int bandTop,
                        int bandHeight) {
    DrawPanel(p, &m, r.left, r.top, W(r), H(r), fill, "");
    const RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    int textHeight = std::clamp(bandHeight - 2, 8, 16);
    while (textHeight > 8 && LabelWidth(textHeight, name) > W(r) - 6) --textHeight;
    DrawLabel(p, r.left + 3, r.top + bandTop + (bandHeight - textHeight) / 2, textHeight, name, 0x00FFFFFF, nullptr,
              &inside);
}

// A girl's status card: her name (and the look's mark) in a band above the
// numbers the screen draws into the card, and each row's stat named at the
// card's left, clear of its number. Rows start `firstRowY` below the card's
// top, `rowStep` apart.
inline void StatusCard(Picture& p, Mask& m, const RECT& card, uint32_t fill, const std::string& name,
                       const char* const* rowNames, int rows, int firstRowY, int rowStep, int labelHeight) {
    NamedInBand(p, m, card, fill, name, 8, firstRowY - 16);
    for (int row = 0; row < rows; ++row)
        DrawLabel(p, card.left + 8, card.top + firstRowY + row * rowStep, labelHeight, rowNames[row], 0x00C0C0C0, &m);
}

// The stats of the training screens' rows, in the order they are shown.
inline constexpr const char* kStatRowNames[7] = {"HP", "MP", "AP", "Mg", "Sp", "Ar", "Fat"};

// A girl's four looks (normal, hover, pressed, disabled) side by side in
// `source`, each a status card of her stats' rows.
inline void StatusCardLooks(Picture& p, Mask& m, const RECT& source, const std::string& name, int rows, int firstRowY,
                            int rowStep, int labelHeight) {
    const int w = W(source) / 4;
    for (int look = 0; look < 4; ++look)
        StatusCard(p, m, RECT{source.left + look * w, source.top, source.left + (look + 1) * w, source.bottom},
                   kLookColours[look], name + kLookMarks[look], kStatRowNames, rows, firstRowY, rowStep, labelHeight);
}

inline void Digits(Picture& p, Mask& m, const RECT& r, int cellW, int cellH, uint32_t colour) {
    for (int d = 0; d < 10 && (d + 1) * cellW <= W(r); ++d)
        DrawLabel(p, r.left + d * cellW + 1, r.top, cellH, std::to_string(d), colour, &m);
}

// A 5 x 7 pixel face of the ten digits and the slash (rows top down, bit 4
// the leftmost column): legible at the small digits' size and scaled up
// for larger cells.
inline constexpr uint8_t kDigitFace[11][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    {0x01, 0x02, 0x02, 0x04, 0x08, 0x08, 0x10},
};
constexpr int kFaceW = 5, kFaceH = 7;

// Glyph g of the face scaled to glyphW x glyphH, its top-left at (x, y).
inline void FaceGlyph(Picture& p, Mask& m, int x, int y, int g, int glyphW, int glyphH, uint32_t colour) {
    for (int gy = 0; gy < glyphH; ++gy)
        for (int gx = 0; gx < glyphW; ++gx)
            if (kDigitFace[g][gy * kFaceH / glyphH] >> (kFaceW - 1 - gx * kFaceW / glyphW) & 1) {
                p.At(x + gx, y + gy) = colour;
                m.At(x + gx, y + gy) = 255;
            }
}

// A strip of digit cells 0..9 (and the slash in cell 10 when the strip has
// room for it) drawn in the face, each glyph glyphW wide from the cell's
// second column and the cell's height: a glyph as wide as the advance the
// numbers are drawn with leaves one even gap between digits.
inline void FaceDigits(Picture& p, Mask& m, const RECT& r, int cellW, int cellH, int glyphW, uint32_t colour) {
    for (int d = 0; d < 11 && (d + 1) * cellW <= W(r); ++d)
        FaceGlyph(p, m, r.left + d * cellW + 1, r.top, d, glyphW, cellH, colour);
}

// A grid of framed cells of one size across a rectangle, each named by
// `name(n)` (n row-major).
template <class Name>
void Cells(Picture& p, Mask* m, const RECT& r, int cellW, int cellH, uint32_t fill, Name name) {
    const int columns = W(r) / cellW, rows = H(r) / cellH;
    for (int n = 0; n < columns * rows; ++n)
        DrawPanel(p, m, r.left + (n % columns) * cellW, r.top + (n / columns) * cellH, cellW, cellH, fill, name(n));
}

}  // namespace demodata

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

inline void Digits(Picture& p, Mask& m, const RECT& r, int cellW, int cellH, uint32_t colour) {
    for (int d = 0; d < 10 && (d + 1) * cellW <= W(r); ++d)
        DrawLabel(p, r.left + d * cellW + 1, r.top, cellH, std::to_string(d), colour, &m);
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

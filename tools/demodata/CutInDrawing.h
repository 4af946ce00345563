// The pieces of the cut-ins' demo pictures and sounds: named tile sheets
// with per-pixel alpha, flat named pictures, and short tones for sound
// effects and voices.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "DemoData.h"
#include "OggWriter.h"
#include "Placeholders.h"

namespace demodata {

struct CutInSheet {
    const char* path;
    int tileW, tileH, tiles;
    uint32_t fill;
    // A badge of the field: a round shape with a rim, clear around it, so
    // that its flash to white shows the emblem's outline, not its tile.
    bool emblem = false;
    // A picture laid over the field above the effects (a pair's picture):
    // its panel covers at five eighths, so what plays under it shows.
    bool seeThrough = false;
    // Where the panel starts in its tile, clear above and left of it (a
    // strike placed partly above and left of the view it plays in).
    int panelX = 0, panelY = 0;
};

// The last part of a path, for the labels.
inline std::string Leaf(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

// A sheet of numbered frames, each a framed panel.
inline std::vector<uint8_t> CutInSheetBytes(const CutInSheet& s) {
    Picture sheet(s.tileW * s.tiles, s.tileH, 0);
    Mask m(sheet.width, sheet.height, 0);
    for (int n = 0; n < s.tiles; ++n) {
        const int x0 = n * s.tileW;
        const std::string name = Leaf(s.path) + " " + std::to_string(n);
        if (!s.emblem) {
            DrawPanel(sheet, &m, x0 + s.panelX, s.panelY, s.tileW - s.panelX, s.tileH - s.panelY, s.fill, name);
            if (s.seeThrough)
                for (int y = 0; y < s.tileH; ++y)
                    for (int x = 0; x < s.tileW; ++x) m.At(x0 + x, y) = static_cast<uint8_t>(m.At(x0 + x, y) * 5 / 8);
            continue;
        }
        const double rx = s.tileW / 2.0, ry = s.tileH / 2.0;
        for (int y = 0; y < s.tileH; ++y)
            for (int x = 0; x < s.tileW; ++x) {
                const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry, r = dx * dx + dy * dy;
                if (r > 1.0) continue;
                sheet.At(x0 + x, y) = r > 0.8 ? 0x00FFE080 : s.fill;
                m.At(x0 + x, y) = 255;
            }
        // The name across the badge's middle, as wide as it fits inside.
        int height = std::max(8, s.tileH / 6);
        while (height > 8 && LabelWidth(height, name) > s.tileW * 3 / 4) --height;
        const RECT inside{x0 + s.tileW / 8, 0, x0 + s.tileW * 7 / 8, s.tileH};
        DrawLabel(sheet, x0 + (s.tileW - LabelWidth(height, name)) / 2, (s.tileH - height) / 2, height, name,
                  0x00FFFFFF, nullptr, &inside);
    }
    ApplyAlpha(sheet, m);
    return EncodeTil(sheet, s.tileW, s.tileH);
}

inline void AddCutInPicture(DemoSink& sink, const std::string& path, int w, int h, uint32_t fill) {
    Picture p(w, h, 0);
    DrawPanel(p, nullptr, 0, 0, w, h, fill, Leaf(path));
    sink.Add(path, kData01, PACK_LZSS, EncodeBmp24(p));
}

// A portrait picture of the screen's size and its mask: opaque on the
// figure's upright block in the middle.
inline void AddCutInPortrait(DemoSink& sink, const std::string& path, const std::string& maskPath, uint32_t fill) {
    AddCutInPicture(sink, path, 800, 600, fill);
    Mask portrait(800, 600, 0);
    portrait.FillRect(200, 40, 400, 560, 255);
    sink.Add(maskPath, kData01, PACK_LZSS, EncodeWm2(portrait));
}

// A short mono tone of the notes (Hz), as an Ogg file.
inline void AddTone(DemoSink& sink, const std::string& path, std::vector<double> notes, double seconds) {
    auto bytes = EncodeOggVorbis(SynthesizeNotes(notes, seconds, 1, 22050), 1, 22050);
    if (bytes.empty()) sink.Fail("cannot encode " + path);
    else sink.Add(path, kData01, PACK_PLAIN, std::move(bytes));
}

}  // namespace demodata

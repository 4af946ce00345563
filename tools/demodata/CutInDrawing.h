// The pieces of the cut-ins' demo pictures and sounds: named tile sheets
// with per-pixel alpha, flat named pictures, and short tones for sound
// effects and voices.
#pragma once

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
};

// The last part of a path, for the labels.
inline std::string Leaf(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

// A sheet of numbered frames, each a framed panel.
inline std::vector<uint8_t> CutInSheetBytes(const CutInSheet& s) {
    Picture sheet(s.tileW * s.tiles, s.tileH, 0);
    Mask m(sheet.width, sheet.height, 0);
    for (int n = 0; n < s.tiles; ++n)
        DrawPanel(sheet, &m, n * s.tileW, 0, s.tileW, s.tileH, s.fill, Leaf(s.path) + " " + std::to_string(n));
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

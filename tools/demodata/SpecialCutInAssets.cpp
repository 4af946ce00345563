// What the demo's special cut-ins show and play: a jump, a transformation,
// the united attack and a seal (stages 127, 129, 133 and 142). Tile sheets
// of named frames with the tile counts their animations step through, the
// rule mask, the light, portrait, burst and ring pictures with their masks,
// the white screen, the sound effects and the voices the stages name.
#include <cmath>
#include <string>
#include <vector>

#include "CutInDrawing.h"

namespace {

using namespace demodata;

// Emblems and effect layers of the field (world pixels), close-ups of the
// screen. The emblems are badges in colours of their own: the cut-ins flash
// them to white silhouettes and fade the final one back to its picture.
// The effect layers hold the frames the seal and the attack step through
// (six, and eight for the seal's flicker). The fourth heroine's emblem
// stands at the field's far left, left of the normal view: her badge is
// wide enough to reach into it.
constexpr CutInSheet kSheets[] = {
    {"data\\btl\\fx\\EC000_00.til", 120, 120, 1, 0x00C04040, true},
    {"data\\btl\\fx\\EC001_00.til", 120, 120, 1, 0x004040C0, true},
    {"data\\btl\\fx\\EC002_00.til", 120, 120, 1, 0x0040A040, true},
    {"data\\btl\\fx\\EC003_00.til", 360, 120, 1, 0x00C0A040, true},
    {"data\\btl\\fx\\EC006_00.til", 160, 160, 1, 0x00B08020, true},
    {"data\\btl\\fx\\EC007_02.til", 200, 140, 6, 0x00A040C0, true},
    {"data\\btl\\fx\\efa29_000.til", 200, 140, 6, 0x00406080},
    {"data\\btl\\fx\\EFA30_000.til", 360, 240, 8, 0x00804020},
    {"data\\btl\\fx\\EFA27_000.til", 240, 160, 1, 0x00208060},
    {"data\\adv\\cutin\\CHG10_10.til", 800, 306, 1, 0x00603040},
    {"data\\adv\\cutin\\CHG10_00.til", 405, 303, 1, 0x00604030},
    {"data\\adv\\cutin\\CHG10_01.til", 405, 303, 1, 0x00306040},
    {"data\\adv\\cutin\\CHG10_02.til", 405, 303, 1, 0x00403060},
    {"data\\adv\\cutin\\CHG10_03.til", 405, 303, 1, 0x00606030},
    {"data\\adv\\cutin\\CHG10_04.til", 405, 303, 1, 0x00306060},
    {"data\\adv\\cutin\\CHG10_05.til", 405, 303, 1, 0x00603060},
};

// A round glow: full in the middle, fading to nothing at the edge.
Mask Glow(int w, int h) {
    Mask m(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
            const double r = std::sqrt(dx * dx + dy * dy);
            m.At(x, y) = r >= 1.0 ? 0 : static_cast<uint8_t>(255 * (1.0 - r));
        }
    return m;
}

}  // namespace

DEMODATA_GENERATOR(SpecialCutInAssets) {
    for (const CutInSheet& s : kSheets) sink.Add(s.path, kData01, PACK_LZSS, CutInSheetBytes(s));
    // The rule of the rule fades: a diagonal sweep over the screen.
    Mask rule(800, 600, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) rule.At(x, y) = static_cast<uint8_t>((x + y) * 255 / 1398);
    sink.Add("data\\adv\\cutin\\MASK01.wm2", kData01, PACK_LZSS, EncodeWm2(rule));
    // The light and the portrait with their masks, the burst and the rings.
    AddCutInPicture(sink, "data\\btl\\fx\\EFA29_004.bmp", 800, 600, 0x00F0E0A0);
    sink.Add("data\\btl\\fx\\EFA29_004_mask.wm2", kData01, PACK_LZSS, EncodeWm2(Glow(800, 600)));
    AddCutInPortrait(sink, "data\\adv\\cutin\\CUF02_01.bmp", "data\\adv\\cutin\\CUF02_01_mask.wm2", 0x00805070);
    AddCutInPicture(sink, "data\\btl\\fx\\EC008_00.bmp", 256, 256, 0x00806040);
    AddCutInPicture(sink, "data\\btl\\fx\\EC008_01.bmp", 256, 256, 0x00404080);
    AddCutInPicture(sink, "data\\btl\\fx\\EC008_02.bmp", 256, 256, 0x00408040);
    sink.Add("data\\btl\\fx\\FXWHITE.bmp", kData01, PACK_LZSS, EncodeBmp24(Picture(800, 600, 0x00FFFFFF)));

    static constexpr int kSounds[] = {162, 163, 164, 165, 166, 167, 168, 169, 170, 178, 182, 183, 184, 185};
    for (int se : kSounds)
        AddTone(sink, "data\\audio\\se\\SEB_0" + std::to_string(se) + ".ogg", {200.0 + 10 * (se - 160), 150.0}, 0.3);
    // The transformation's and the attack's lines (named by the demo
    // scenario), the six heroines of the seal, their cry and the seal.
    static constexpr const char* kVoices[] = {"VBA04_10", "VBF04_10", "VBD04_30", "VBB04_30", "VBC04_30",
                                              "VBA04_30", "VBE04_30", "VBF04_30", "VBF04_31", "VBG04_04"};
    int pitch = 0;
    for (const char* v : kVoices) AddTone(sink, std::string("data\\audio\\voice\\") + v + ".ogg", {500.0 + 20 * pitch++}, 0.4);
    return sink.errors.empty();
}

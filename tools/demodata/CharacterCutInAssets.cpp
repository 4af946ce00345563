// What the character cut-ins and the demo's pair attack show and play, for
// the three heroines of the demo party (A, B and C): the critical hit's
// portrait sheet, the element portrait with its mask, the item cut-in's
// background, slide, portrait and emblem with the shared sparkle, the
// first pair attack's strike sheet, and the sound effects and lines.
#include <string>
#include <vector>

#include "CutInDrawing.h"

namespace {

using namespace demodata;

constexpr const char* kCutIn = "data\\adv\\cutin\\";
constexpr const char kHeroines[] = {'A', 'B', 'C'};
constexpr uint32_t kFills[] = {0x00A04050, 0x004050A0, 0x0040A060};

std::string Named(char heroine, const char* rest) { return std::string(kCutIn) + "CU" + heroine + rest; }

void AddSheet(DemoSink& sink, const std::string& path, int w, int h, int tiles, uint32_t fill) {
    const CutInSheet s{path.c_str(), w, h, tiles, fill};
    sink.Add(path, kData01, PACK_LZSS, CutInSheetBytes(s));
}

}  // namespace

DEMODATA_GENERATOR(CharacterCutInAssets) {
    for (int k = 0; k < 3; ++k) {
        const char c = kHeroines[k];
        const uint32_t fill = kFills[k];
        // The critical hit: a portrait as wide as its slide.
        AddSheet(sink, Named(c, "01_00.til"), 534, 600, 1, fill);
        // The element: the portrait and the mask that cuts her out.
        AddCutInPicture(sink, Named(c, "02_01.bmp"), 800, 600, fill);
        Mask portrait(800, 600, 0);
        portrait.FillRect(160 + 80 * k, 40, 400, 560, 255);
        sink.Add(Named(c, "02_01_mask.wm2"), kData01, PACK_LZSS, EncodeWm2(portrait));
        // The item: background, the slide out of white, portrait, emblem.
        AddCutInPicture(sink, Named(c, "03_03.bmp"), 800, 600, fill / 2);
        AddSheet(sink, Named(c, "03_01.til"), 800, 600, 1, fill);
        AddSheet(sink, Named(c, "03_02.til"), 400, 600, 1, fill);
        AddSheet(sink, Named(c, "03_04.til"), 160, 160, 1, 0x00E0C040);
    }
    AddSheet(sink, std::string(kCutIn) + "CUA03_05.til", 96, 96, 30, 0x00F0F0A0);
    // The first pair attack's strike: its first three tiles hold the pose
    // the picture fades in with.
    AddSheet(sink, "data\\btl\\fx\\EC003_02.til", 200, 160, 8, 0x00C0A040);

    static constexpr int kSounds[] = {63, 64, 65, 198, 216, 217, 218, 219};
    for (int se : kSounds)
        AddTone(sink, "data\\audio\\se\\SEB_" + std::string(se < 100 ? "00" : "0") + std::to_string(se) + ".ogg",
                {300.0 + 2 * se, 220.0}, 0.3);
    // The lines: the critical cry, the four elements, the item, and the
    // first pair attack's (the actor unit 4 or another, the partner A).
    std::vector<std::string> voices;
    for (char c : kHeroines)
        for (const char* rest : {"05_00", "00_06", "00_27", "00_20", "00_13", "03_00"})
            voices.push_back(std::string("VB") + c + rest);
    for (const char* v : {"VBF01_00", "VBQ01_00", "VBA01_00", "VBAF01_01", "VBAQ01_01"}) voices.push_back(v);
    int pitch = 0;
    for (const std::string& v : voices) AddTone(sink, "data\\audio\\voice\\" + v + ".ogg", {440.0 + 15 * pitch++}, 0.5);
    return sink.errors.empty();
}

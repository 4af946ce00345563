// What the character cut-ins and the demo's pair attack show and play, for
// the heroines of the demo party (A, B, C and F, who joins its won
// battle, D and E, who join the party's battles in the hills, and the
// guests H..L, who fight there too, without an item cut-in): the
// critical hit's
// portrait sheet, the element portrait with its mask, the item cut-in's
// background, slide, portrait and emblem with the shared sparkle, the
// pair attacks' strike sheet, and the sound effects and lines.
#include <iterator>
#include <string>
#include <vector>

#include "CutInDrawing.h"

namespace {

using namespace demodata;

constexpr const char* kCutIn = "data\\adv\\cutin\\";
struct Heroine {
    char letter;
    uint32_t fill;
    bool elementPortrait;  // false: the special cut-ins draw it
    bool itemCutIn = true;
};
constexpr Heroine kHeroines[] = {
    {'A', 0x00A04050, true},        {'B', 0x004050A0, true},        {'C', 0x0040A060, true},
    {'F', 0x00805070, false},       {'D', 0x00607090, true},        {'E', 0x00906040, false},
    {'H', 0x00507050, true, false}, {'I', 0x00705050, true, false}, {'J', 0x00505070, true, false},
    {'K', 0x00707040, true, false}, {'L', 0x00407070, true, false}};

std::string Named(char heroine, const char* rest) { return std::string(kCutIn) + "CU" + heroine + rest; }

void AddSheet(DemoSink& sink, const std::string& path, int w, int h, int tiles, uint32_t fill) {
    const CutInSheet s{path.c_str(), w, h, tiles, fill};
    sink.Add(path, kData01, PACK_LZSS, CutInSheetBytes(s));
}

}  // namespace

DEMODATA_GENERATOR(CharacterCutInAssets) {
    for (int k = 0; k < static_cast<int>(std::size(kHeroines)); ++k) {
        const char c = kHeroines[k].letter;
        const uint32_t fill = kHeroines[k].fill;
        // The critical hit: a portrait as wide as its slide.
        AddSheet(sink, Named(c, "01_00.til"), 534, 600, 1, fill);
        // The element: the portrait and the mask that cuts her out.
        if (kHeroines[k].elementPortrait) {
            AddCutInPicture(sink, Named(c, "02_01.bmp"), 800, 600, fill);
            Mask portrait(800, 600, 0);
            portrait.FillRect(160 + 80 * (k % 4), 40, 400, 560, 255);
            sink.Add(Named(c, "02_01_mask.wm2"), kData01, PACK_LZSS, EncodeWm2(portrait));
        }
        // The item: background, the slide out of white, portrait, emblem.
        if (!kHeroines[k].itemCutIn) continue;
        AddCutInPicture(sink, Named(c, "03_03.bmp"), 800, 600, fill / 2);
        AddSheet(sink, Named(c, "03_01.til"), 800, 600, 1, fill);
        AddSheet(sink, Named(c, "03_02.til"), 400, 600, 1, fill);
        AddSheet(sink, Named(c, "03_04.til"), 160, 160, 1, 0x00E0C040);
    }
    AddSheet(sink, std::string(kCutIn) + "CUA03_05.til", 96, 96, 30, 0x00F0F0A0);
    // The pair attacks' strike: its first three tiles hold the pose the
    // picture fades in with. The last two pairs place it 86 pixels left
    // of the normal view and 71 above it: the strike stands in
    // the tile's lower right, clear of that corner.
    const CutInSheet strike{"data\\btl\\fx\\EC003_02.til", 300, 240, 8, 0x00C0A040, false, false, 100, 80};
    sink.Add(strike.path, kData01, PACK_LZSS, CutInSheetBytes(strike));

    static constexpr int kSounds[] = {198, 216, 217, 218, 219};
    for (int se : kSounds)
        AddTone(sink, "data\\audio\\se\\SEB_" + std::string(se < 100 ? "00" : "0") + std::to_string(se) + ".ogg",
                {300.0 + 2 * se, 220.0}, 0.3);
    // The lines: the critical cry, the four elements and the item.
    std::vector<std::string> voices;
    for (const Heroine& h : kHeroines)
        for (const char* rest : {"05_00", "00_06", "00_27", "00_20", "00_13", "03_00"})
            voices.push_back(std::string("VB") + h.letter + rest);
    int pitch = 0;
    for (const std::string& v : voices) AddTone(sink, "data\\audio\\voice\\" + v + ".ogg", {440.0 + 15 * pitch++}, 0.5);
    return sink.errors.empty();
}

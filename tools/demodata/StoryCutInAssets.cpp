// What the special cut-ins of the battles in the hills show and play
// beyond the first four (SpecialCutInAssets.cpp): the other heroines'
// transformations and close-ups, the four heroines' finish, the pair's
// jump, transformations and finishes, the seals' extra cast, with the
// tile counts their animations step through, and their sounds and voices.
#include <string>

#include "CutInDrawing.h"

namespace {

using namespace demodata;

constexpr CutInSheet kSheets[] = {
    // Close-ups of the transformations (each ends its slide at a screen
    // edge) and the pair's.
    {"data\\adv\\cutin\\CHG10_11.til", 400, 600, 1, 0x00306040},
    {"data\\adv\\cutin\\CHG10_12.til", 407, 600, 1, 0x00403060},
    {"data\\adv\\cutin\\CHG10_13.til", 800, 300, 1, 0x00606030},
    {"data\\adv\\cutin\\CHG10_20.til", 400, 600, 1, 0x00604060},
    {"data\\adv\\cutin\\CHG10_21.til", 534, 600, 1, 0x00406060},
    // The second seal's five further characters.
    {"data\\adv\\cutin\\CHG10_30.til", 604, 300, 1, 0x00505030},
    {"data\\adv\\cutin\\CHG10_31.til", 405, 305, 1, 0x00305050},
    {"data\\adv\\cutin\\CHG10_32.til", 405, 303, 1, 0x00503050},
    {"data\\adv\\cutin\\CHG10_33.til", 405, 303, 1, 0x00504030},
    {"data\\adv\\cutin\\CHG10_34.til", 404, 304, 1, 0x00304050},
    // The pair's portraits that circle the screen.
    {"data\\adv\\cutin\\CUD02_02.til", 300, 400, 1, 0x00604050},
    {"data\\adv\\cutin\\CUE02_02.til", 300, 400, 1, 0x00405060},
    // Emblems of the field: the pair's and their united one, badges like
    // the four heroines' (their flashes to white show the badge's outline).
    {"data\\btl\\fx\\EC004_00.til", 120, 120, 1, 0x00C040C0, true},
    {"data\\btl\\fx\\EC005_00.til", 120, 120, 1, 0x0040C0C0, true},
    {"data\\btl\\fx\\EC007_00.til", 200, 140, 1, 0x00C0C040, true},
    // Effect layers with the frames their sequences reach.
    {"data\\btl\\fx\\EFA27_001.til", 300, 200, 13, 0x00206080},
    {"data\\btl\\fx\\efa28_001.til", 400, 300, 6, 0x00802060},
    {"data\\btl\\fx\\efa29_001.til", 300, 200, 13, 0x00608020},
};

}  // namespace

DEMODATA_GENERATOR(StoryCutInAssets) {
    for (const CutInSheet& s : kSheets) sink.Add(s.path, kData01, PACK_LZSS, CutInSheetBytes(s));
    // The four heroines' burst and the pair's portrait with its mask.
    AddCutInPicture(sink, "data\\adv\\cutin\\CHG10_14.bmp", 800, 600, 0x00A08060);
    AddCutInPortrait(sink, "data\\adv\\cutin\\CUE02_01.bmp", "data\\adv\\cutin\\CUE02_01_mask.wm2", 0x00507080);
    static constexpr int kSounds[] = {171, 172, 173, 174, 176, 177, 179, 180, 181, 221, 222};
    for (int se : kSounds)
        AddTone(sink, "data\\audio\\se\\SEB_0" + std::to_string(se) + ".ogg", {200.0 + 5 * (se - 160), 120.0}, 0.3);
    // The lines the scenario names for each transformation and finish,
    // the pair's cries, the second seal's cast and its group and seal.
    static constexpr const char* kVoices[] = {
        "VBB04_10", "VBC04_10", "VBE04_10", "VBF04_11", "VBD04_20", "VBF04_20", "VBG04_10", "VBD04_21",
        "VBF04_21", "VBF04_12", "VBF04_22", "VBG04_02", "VBG04_06", "VBI04_40", "VBJ04_40", "VBL04_40",
        "VBK04_40", "VBH04_41", "VBF04_42", "VBG04_05"};
    int pitch = 0;
    for (const char* v : kVoices) AddTone(sink, std::string("data\\audio\\voice\\") + v + ".ogg", {420.0 + 15 * pitch++}, 0.4);
    return sink.errors.empty();
}

// The special training screen's atlas "si.bmp" with its mask, drawn from the
// screen's geometry table: the girls' panels, the contents, the points panel,
// the help strip, the buttons and three digit strips.
#include <algorithm>
#include <iterator>
#include <string>

#include "AtlasDrawing.h"
#include "DemoData.h"
#include "training/SpecialTrainingGeometry.h"

namespace st = special_training_screen;

DEMODATA_GENERATOR(SpecialTrainingAtlas) {
    using namespace demodata;
    Picture sheet(st::kSheetWidth, st::kSheetHeight, 0);
    Mask mask(st::kSheetWidth, st::kSheetHeight, 0);
    for (int k = 0; k < st::kGirls; ++k)
        StatusCardLooks(sheet, mask, st::GirlSource(k), "GIRL " + std::to_string(k), st::kStatusRows, st::StatusY(0),
                        st::StatusY(1) - st::StatusY(0), st::kSmallDigitHeight);
    static const char* kContentNames[st::kContents] = {"RUN", "SWIM", "STUDY", "SPAR"};
    for (int k = 0; k < st::kContents; ++k) Looks(sheet, mask, st::ContentSource(k), kContentNames[k]);
    // The title shows left of the first card, which covers the rest of it.
    int firstCard = st::kTitlePos.x + W(st::kTitle);
    for (int layout = 0; layout < static_cast<int>(std::size(training_screen::kLayoutOffsets)); ++layout)
        for (int k = 0; k < st::kGirls; ++k)
            if (st::GirlOffset(layout, k) != st::kNotShown)
                firstCard = std::min<int>(firstCard, st::GirlPosition(st::GirlOffset(layout, k)).x);
    const RECT title{st::kTitle.left, st::kTitle.top, st::kTitle.left + firstCard - st::kTitlePos.x,
                     st::kTitle.bottom};
    Whole(sheet, mask, title, 0x00602040, "SPECIAL TRAINING");
    Whole(sheet, mask, st::kLabel, 0x00203040, "CONTENT");
    Whole(sheet, mask, st::kPointsPanel, 0x00182838, "ITEMS");
    for (int c = 0; c < st::kHelpCells; ++c) {
        DrawPanel(sheet, &mask, st::kHelp.left, st::kHelp.top + c * st::kHelpCellHeight, st::kHelpCellWidth,
                  st::kHelpCellHeight, 0x00203020, "HELP " + std::to_string(c));
    }
    Looks(sheet, mask, st::kPlus, "+");
    Looks(sheet, mask, st::kMinus, "-");
    Looks(sheet, mask, st::kOk, "OK");
    Digits(sheet, mask, st::kSmallDigits, st::kSmallDigitWidth, st::kSmallDigitHeight, 0x00FFFFFF);
    Digits(sheet, mask, st::kListDigits, st::kListDigitWidth, st::kListDigitHeight, 0x00FFD040);
    Digits(sheet, mask, st::kLargeDigits, st::kLargeDigitWidth, st::kLargeDigitHeight, 0x0060FF60);
    sink.Add(st::kSheet, kData01, PACK_LZSS, EncodeBmp24(sheet));
    sink.Add("data\\adv\\si\\si.wm2", kData01, PACK_LZSS, EncodeWm2(mask));
    return true;
}

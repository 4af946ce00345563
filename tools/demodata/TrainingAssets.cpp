// The special training screen's atlas "si.bmp" with its mask, drawn from the
// screen's geometry table: the girls' panels, the contents, the points panel,
// the help strip, the buttons and three digit strips.
#include <string>

#include "DemoData.h"
#include "Placeholders.h"
#include "training/SpecialTrainingGeometry.h"

namespace demodata {
namespace {

namespace st = special_training_screen;

constexpr uint32_t kLooks[4] = {0x00304060, 0x005070A0, 0x00A06030, 0x00404040};
constexpr const char* kMarks[4] = {"", " +", " *", " -"};

int W(const RECT& r) { return r.right - r.left; }
int H(const RECT& r) { return r.bottom - r.top; }

void Whole(Picture& p, Mask& m, const RECT& r, uint32_t fill, const std::string& name) {
    DrawPanel(p, &m, r.left, r.top, W(r), H(r), fill, name);
}

// Four looks side by side: normal, hover, pressed or checked, disabled.
void Looks(Picture& p, Mask& m, const RECT& r, const std::string& name) {
    const int w = W(r) / 4;
    for (int s = 0; s < 4; ++s) DrawPanel(p, &m, r.left + s * w, r.top, w, H(r), kLooks[s], name + kMarks[s]);
}

void Digits(Picture& p, Mask& m, const RECT& r, int cellW, int cellH, uint32_t colour) {
    for (int d = 0; d < 10 && (d + 1) * cellW <= W(r); ++d)
        DrawLabel(p, r.left + d * cellW + 1, r.top, cellH, std::to_string(d), colour, &m);
}

}  // namespace
}  // namespace demodata

DEMODATA_GENERATOR(SpecialTrainingAtlas) {
    using namespace demodata;
    Picture sheet(st::kSheetWidth, st::kSheetHeight, 0);
    Mask mask(st::kSheetWidth, st::kSheetHeight, 0);
    for (int k = 0; k < st::kGirls; ++k) Looks(sheet, mask, st::GirlSource(k), "GIRL " + std::to_string(k));
    static const char* kContentNames[st::kContents] = {"RUN", "SWIM", "STUDY", "SPAR"};
    for (int k = 0; k < st::kContents; ++k) Looks(sheet, mask, st::ContentSource(k), kContentNames[k]);
    Whole(sheet, mask, st::kTitle, 0x00602040, "SPECIAL TRAINING");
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

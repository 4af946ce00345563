// The save and load screens' atlas (page tabs, slot rows, buttons, the detail
// panel with its thumbnail window, markers, the text entry's OK button) and
// the load screen's background over the title, drawn from the screens'
// geometry table.
#include <string>

#include "DemoData.h"
#include "Placeholders.h"
#include "save/SaveScreenGeometry.h"

namespace demodata {
namespace {

namespace ss = save_screen;

constexpr uint32_t kLooks[4] = {0x00283850, 0x00406890, 0x00182030, 0x00404040};
constexpr const char* kMarks[4] = {"", " +", " *", " -"};

int W(const RECT& r) { return r.right - r.left; }
int H(const RECT& r) { return r.bottom - r.top; }

// Four looks side by side in `rect`.
void Cells(Picture& sheet, Mask& mask, const RECT& rect, const std::string& name) {
    const int w = W(rect) / 4;
    for (int s = 0; s < 4; ++s)
        DrawPanel(sheet, &mask, rect.left + s * w, rect.top, w, H(rect), kLooks[s], name + kMarks[s]);
}

void Sheet(DemoSink& sink) {
    Picture sheet(ss::kSheetWidth, ss::kSheetHeight, 0);
    Mask mask(ss::kSheetWidth, ss::kSheetHeight, 0);
    // Slot rows: the four looks one above the other.
    // The name sits at the right end, clear of the slot's text.
    for (int s = 0; s < 4; ++s) {
        const int y = ss::kRow.top + s * ss::kRowHeight;
        DrawPanel(sheet, &mask, ss::kRow.left, y, ss::kRowWidth, ss::kRowHeight, kLooks[s], "");
        DrawLabel(sheet, ss::kRowWidth - 80, y + 14, 14, std::string("SLOT") + kMarks[s], 0x00A0B0C0);
    }
    for (int k = 0; k < ss::kPages; ++k) Cells(sheet, mask, ss::TabSource(k), std::to_string(k + 1));
    Cells(sheet, mask, ss::kReturn, "BACK");
    Cells(sheet, mask, ss::kComment, "CMT");
    Cells(sheet, mask, ss::kOkButton, "OK");
    DrawPanel(sheet, &mask, ss::kSaveCaption.left, ss::kSaveCaption.top, W(ss::kSaveCaption), H(ss::kSaveCaption),
              0x00503828, "SAVE");
    DrawPanel(sheet, &mask, ss::kLoadCaption.left, ss::kLoadCaption.top, W(ss::kLoadCaption), H(ss::kLoadCaption),
              0x00285038, "LOAD");
    DrawPanel(sheet, &mask, ss::kClearMarker.left, ss::kClearMarker.top, W(ss::kClearMarker), H(ss::kClearMarker),
              0x00A08020, "C");
    DrawPanel(sheet, &mask, ss::kLastMarker.left, ss::kLastMarker.top, W(ss::kLastMarker), H(ss::kLastMarker),
              0x00C04040, "LAST");
    // The detail panel, open where the thumbnail shows through.
    const RECT& p = ss::kPanel;
    DrawPanel(sheet, &mask, p.left, p.top, W(p), H(p), 0x00203048, "");
    DrawLabel(sheet, p.left + 4, p.top + 4, 12, "DETAIL", 0x00A0B0C0);
    const int tx = p.left + ss::kThumbPos.x - ss::kPanelPos.x, ty = p.top + ss::kThumbPos.y - ss::kPanelPos.y;
    sheet.FrameRect(tx - 1, ty - 1, ss::kThumbWidth + 2, ss::kThumbHeight + 2, 0x00FFFFFF);
    mask.FillRect(tx, ty, ss::kThumbWidth, ss::kThumbHeight, 0);
    sink.Add(ss::kSheet, kData01, PACK_LZSS, EncodeBmp24(sheet));
    sink.Add(ss::kPlane, kData01, PACK_LZSS, EncodeWm2(mask));
}

void TitleBackground(DemoSink& sink) {
    Picture bg(800, 600, 0);
    for (int y = 0; y < 600; ++y)
        bg.FillRect(0, y, 800, 1, (0x18 + y / 12) << 16 | (0x20 + y / 10) << 8 | (0x30 + y / 8));
    DrawLabel(bg, 20, 560, 16, "omake_bg", 0x00C0C0C0);
    sink.Add(ss::kTitleBackground, kData01, PACK_LZSS, EncodeBmp24(bg));
}

}  // namespace
}  // namespace demodata

DEMODATA_GENERATOR(SaveScreenPictures) {
    demodata::Sheet(sink);
    demodata::TitleBackground(sink);
    return true;
}

// Where the save, load and text-entry screens cut their pictures from
// "save.bmp" and where they show them. The demo data draws its atlas from
// these tables.
#pragma once

#include "platform/Types.h"

namespace save_screen {

constexpr const char* kSheet = "data\\adv\\save\\save.bmp";
constexpr const char* kPlane = "data\\adv\\save\\save.wm2";
constexpr const char* kTitleBackground = "data\\adv\\title\\omake_bg.bmp";
constexpr int kSheetWidth = 674;
constexpr int kSheetHeight = 532;
constexpr int kAnchor = 8;
constexpr int kPanelAnchor = 14;
constexpr int kPages = 10;
constexpr int kRows = 10;

constexpr RECT kSaveCaption{0, 430, 214, 464};
constexpr RECT kLoadCaption{0, 464, 214, 498};
constexpr POINT kCaptionPos{0, 33};
// Page tab k: four 34x34 cells side by side.
constexpr RECT TabSource(int k) { return RECT{538, 34 * k, 674, 34 * k + 34}; }
constexpr POINT TabPosition(int k) { return POINT{218 + 38 * k, 33}; }
constexpr int kTabCell = 34;
// Slot rows: four 530x44 cells one above the other.
constexpr RECT kRow{0, 0, 530, 176};
constexpr int kRowWidth = 530;
constexpr int kRowHeight = 44;
constexpr POINT RowPosition(int k) { return POINT{0, 78 + 50 * k}; }
// The row's text: the row's rectangle with its left edge 4 and its top 10
// pixels in.
constexpr RECT RowTextRect(int k) { return RECT{4, 88 + 50 * k, kRowWidth, 78 + 50 * k + kRowHeight}; }
constexpr int kRowTextSize = 22;
constexpr RECT kReturn{250, 436, 634, 532};  // four 96x96 cells
constexpr POINT kReturnPos{681, 479};
constexpr RECT kComment{250, 340, 634, 436};  // four 96x96 cells
constexpr POINT kCommentPos{571, 479};
constexpr int kBigCell = 96;
constexpr RECT kPanel{0, 176, 250, 430};
constexpr POINT kPanelPos{550, 144};
constexpr RECT kPanelText{10, 163, 240, 254};
constexpr int kThumbWidth = 160;
constexpr int kThumbHeight = 120;
constexpr POINT kThumbPos{598, 171};
constexpr RECT kLastMarker{0, 498, 105, 510};
constexpr POINT LastMarkerPosition(int k) { return POINT{5, 75 + 50 * k}; }
constexpr RECT kClearMarker{214, 430, 232, 448};
constexpr POINT ClearMarkerPosition(int k) { return POINT{110, 71 + 50 * k}; }
// The text-entry stage's OK button: four 72x34 cells, at (454, y + 1).
constexpr RECT kOkButton{250, 244, 538, 278};
constexpr int kOkX = 454;

}  // namespace save_screen

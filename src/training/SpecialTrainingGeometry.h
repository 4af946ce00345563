// The special training screen: where its pieces lie in "si.bmp" and on the
// screen, and which game state it reads.
#pragma once

#include "platform/Types.h"
#include "training/TrainingGeometry.h"

namespace special_training_screen {

constexpr const char* kSheet = "data\\adv\\si\\si.bmp";  // with "si.wm2"
constexpr int kSheetWidth = 1120, kSheetHeight = 1184;
constexpr int kAnchor = 8;
constexpr int kBackdropAlpha = 128;

constexpr int kGirls = 5;
constexpr int kContents = 4;
constexpr int kStockKinds = 5;
constexpr int kMaxPoints = 8;    // items spent in all, and per row
constexpr int kPointStat = 5;    // each item raises its stat by this much
constexpr int kFirstStock = 11;  // item stock cells of the five kinds
constexpr int kLayoutRegister = 102;
constexpr int kGirlRegister = 103;
constexpr int kContentRegister = 104;
constexpr int kFirstGirlFlag = 205;

// Column offset of each girl per layout, as the training week lays them
// out; 800: not shown in that layout.
constexpr int kNotShown = training_screen::kNotShown;
constexpr int GirlOffset(int layout, int girl) { return training_screen::GirlOffset(layout, girl); }

constexpr RECT kTitle{480, 1103, 733, 1154};
constexpr POINT kTitlePos{1, 8};
constexpr RECT kLabel{480, 732, 664, 746};
constexpr POINT kLabelPos{170, 272};
constexpr RECT kPointsPanel{480, 746, 770, 1007};
constexpr POINT kPointsPanelPos{385, 272};
constexpr RECT kHelp{480, 160, 954, 732};
constexpr int kHelpCellWidth = 474, kHelpCellHeight = 44, kHelpCells = 13;
constexpr POINT kHelpPos{0, 550};
constexpr int kHelpIdle = 12;

constexpr int kGirlCellWidth = 120, kGirlCellHeight = 236;
constexpr RECT GirlSource(int k) { return RECT{0, 236 * k, 480, 236 * k + 236}; }
constexpr POINT GirlPosition(int offset) { return POINT{offset + 162, 14}; }
constexpr RECT ContentSource(int k) { return RECT{480, 40 * k, 1120, 40 * k + 40}; }
constexpr POINT ContentPosition(int k) { return POINT{180, 291 + 50 * k}; }
constexpr RECT kPlus{770, 820, 874, 836};
constexpr RECT kMinus{770, 836, 874, 852};
constexpr POINT PlusPosition(int k) { return POINT{644, 287 + 40 * k}; }
constexpr POINT MinusPosition(int k) { return POINT{644, 303 + 40 * k}; }
constexpr RECT kOk{480, 1007, 864, 1103};
constexpr POINT kOkPos{687, 500};

constexpr RECT kSmallDigits{770, 775, 890, 820};
constexpr int kSmallDigitWidth = 12, kSmallDigitHeight = 15;
constexpr RECT kListDigits{770, 760, 880, 775};
constexpr int kListDigitWidth = 11, kListDigitHeight = 15;
constexpr RECT kLargeDigits{770, 732, 1020, 760};
constexpr int kLargeDigitWidth = 25, kLargeDigitHeight = 28;

// Within the points panel: row k's points and stock, and the total.
constexpr int PointsRowY(int k) { return 23 + 40 * k; }
constexpr int kPointsX = 223, kStockX = 242;
constexpr POINT kTotalPos{218, 215};

// Within a girl's panel cell: the numbers of HP, MP, AP, Mg, Sp, Ar and
// fatigue (their stat indices), three places 11 pixels apart.
constexpr int kStatusX = 72;
constexpr int kStatusRows = 7;
constexpr int kStatusStat[kStatusRows] = {0, 2, 4, 5, 6, 7, 8};
constexpr int StatusY(int row) { return 94 + 20 * row; }
constexpr int kStatusCells = 3;

// Control ids.
enum { CMD_GIRL = 0, CMD_CONTENT = 1, CMD_POINTS = 2, CMD_OK = 3 };

constexpr const char* kNoGirl = "特訓をする女の子が選択されていません。";
constexpr const char* kNoContent = "特訓の内容が設定されていません。";

}  // namespace special_training_screen

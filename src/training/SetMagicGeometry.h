// The magic slot screen: its sheets beside the party screens' atlas, where
// the slots stand, the sizes of its list, and its control ids.
#pragma once

#include "platform/Types.h"

namespace set_magic_screen {

constexpr int kKinds = 24;  // kind k is magic id k, its upgrade id k + 24
constexpr int kRows = 9, kTrack = 206, kScrollArrowSpacing = 240;

// The rows: a row of four 250 x 30 looks per kind, the normal ones on the
// left half, the upgraded ones on the right.
constexpr const char* kRowSheet = "data\\adv\\set\\set1magic.bmp";
constexpr int kRowSheetWidth = 2000, kRowSheetHeight = 30 * kKinds;
constexpr RECT RowSource(int kind, bool upgraded) {
    return RECT{upgraded ? 1000 : 0, 30 * kind, upgraded ? 2000 : 1000, 30 * kind + 30};
}

// The slot icons: 38 x 38, four to a row, kind k's icon in cell 2k and its
// upgrade's in 2k + 1.
constexpr const char* kIcons = "data\\adv\\set\\set1frame_03.bmp";
constexpr int kIconSize = 38, kIconsPerRow = 4, kIconCount = 2 * kKinds;
constexpr int kIconsWidth = kIconSize * kIconsPerRow, kIconsHeight = kIconSize * kIconCount / kIconsPerRow;
constexpr int IconCell(int id) { return id / kKinds + (id % kKinds) * 2; }
constexpr POINT SlotPos(int k) { return POINT{529 + 40 * k, 328}; }

// The magic info: one 360 x 58 cell per id (cell IconCell(id)), its MP cost
// drawn in at (295, 15) with the small digits.
constexpr const char* kInfo = "data\\adv\\set\\set2magic.bmp";
constexpr int kInfoCells = kIconCount;
constexpr const char* kCostDigits = "data\\adv\\set\\set2number.bmp";
constexpr int kCostDigitWidth = 9, kCostDigitHeight = 12, kCostAdvance = 10;
constexpr POINT kCostPos{295, 15};
constexpr int kCostColumn = 24;  // of the magic table

constexpr const char* kSeFull = "SES_0004";
// The display names by character id.
constexpr const char* kNames[13] = {"リセ",   "ミナ", "カノン",   "セラ",   "ユイ",   "アルマ", "ルーナ",
                                    "フィオ", "ネル", "ソフィア", "イリス", "ヴァン", "ヴァン"};
constexpr const char* kNoMagicFormat = "%sが魔法を持っていません。\n魔法を持たせて下さい。";

enum { CMD_ROW = 3, CMD_SLOT = 4, CMD_SCROLL = 8 };

}  // namespace set_magic_screen

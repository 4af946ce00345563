// What the magic and pair-attack lists cut from their sheets: the list rows
// (four looks side by side: normal, hover, pressed, disabled), the info
// panels with the MP cost drawn on each cell, and where they go on the
// screen. The demo data draws the sheets from these values.
#pragma once

#include "platform/Types.h"

namespace battle_select {

// The list rows: one 920 x 38 piece per magic or pair, four 230 x 38 looks.
constexpr int kRowWidth = 920, kRowHeight = 38, kRowLooks = 4;
constexpr int kLookWidth = kRowWidth / kRowLooks;
// Row n of a list goes to (0, 120 + 38 x n).
constexpr POINT kListOrigin{0, 120};
constexpr int kMaxListRows = 6;

// "data\btl\btl2_magic.bmp": the 48 magics in two halves of 24 rows, the
// second half (magics 24..47) right of the first.
constexpr const char kMagicSheet[] = "data\\btl\\btl2_magic.bmp";
constexpr int kMagicKinds = 48, kMagicsPerHalf = 24;
constexpr int kMagicSheetWidth = 2 * kRowWidth, kMagicSheetHeight = kMagicsPerHalf * kRowHeight;
inline constexpr RECT MagicRowSource(int magic) {
    const int x = magic >= kMagicsPerHalf ? kRowWidth : 0, y = magic % kMagicsPerHalf * kRowHeight;
    return RECT{x, y, x + kRowWidth, y + kRowHeight};
}

// "data\btl\btl3_com1.bmp": 48 info cells 350 x 58, two columns; magic k
// on cell 2k, magic k + 24 on cell 2k + 1.
constexpr const char kMagicInfoSheet[] = "data\\btl\\btl3_com1.bmp";
constexpr int kMagicInfoCellWidth = 350, kMagicInfoCellHeight = 58;
constexpr int kMagicInfoHeight = kMagicsPerHalf * kMagicInfoCellHeight;
constexpr RECT kMagicInfoPiece{0, 0, 2 * kMagicInfoCellWidth, kMagicInfoHeight};
constexpr POINT kMagicInfoAt{0, 466};
constexpr POINT kMagicCostAt{282, 15};
inline constexpr int MagicInfoCell(int magic) { return 2 * (magic % kMagicsPerHalf) + magic / kMagicsPerHalf; }

// "data\btl\btl2_recall.bmp": the five pair attacks, one row each.
constexpr const char kPairSheet[] = "data\\btl\\btl2_recall.bmp";
constexpr int kPairs = 5;
constexpr int kPairSheetWidth = kRowWidth, kPairSheetHeight = kPairs * kRowHeight;
inline constexpr RECT PairRowSource(int pair) { return RECT{0, pair * kRowHeight, kRowWidth, (pair + 1) * kRowHeight}; }

// The pair info panel: five 350 x 100 cells at the top of the command
// sheet "data\btl\btl3_com2.bmp".
constexpr const char kPairInfoSheet[] = "data\\btl\\btl3_com2.bmp";
constexpr int kPairInfoCellWidth = 350, kPairInfoCellHeight = 100;
constexpr int kPairInfoHeight = kPairs * kPairInfoCellHeight;
constexpr RECT kPairInfoPiece{0, 0, kPairInfoCellWidth, kPairInfoHeight};
constexpr POINT kPairInfoAt{0, 424};
constexpr POINT kPairCostAt{282, 57};

// The MP costs: three 9 x 12 digits, 10 pixels apart.
constexpr const char kCostDigitSheet[] = "data\\adv\\set\\set2number.bmp";
constexpr int kCostDigitWidth = 9, kCostDigitHeight = 12, kCostDigits = 3, kCostAdvance = 10;

}  // namespace battle_select

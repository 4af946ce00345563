// The equipment item screen: its sheets beside the party screens' atlas,
// the sizes of its list, the bonus of each effect keyword, and its control
// ids.
#pragma once

#include "platform/Types.h"

namespace set_item_screen {

constexpr int kItems = 60;  // equipment items are ids 0..59 of the item table
// More spare units of one item than anybody owns: the most rows it gets.
constexpr int kMaxSpareRows = 99;
constexpr int kRows = 11, kTrack = 266, kScrollArrowSpacing = 300;

// A row of four 250 x 30 looks per item.
constexpr const char* kRowSheet = "data\\adv\\set\\set1item.bmp";
constexpr int kRowSheetWidth = 1000, kRowSheetHeight = 30 * kItems;
constexpr RECT RowSource(int item) { return RECT{0, 30 * item, 1000, 30 * item + 30}; }

// The held item's picture: four 131 x 108 looks per item.
constexpr const char* kHeldSheet = "data\\adv\\set\\set3.bmp";
constexpr int kHeldWidth = 524, kHeldHeight = 108;
constexpr RECT HeldSource(int item) { return RECT{0, 108 * item, 524, 108 * item + 108}; }
constexpr POINT kHeldPos{307, 341};

// The item info, one 360 x 58 cell per item.
constexpr const char* kInfo = "data\\adv\\set\\set2item.bmp";

// The bonus of the effect keywords HP50 (0) .. All100 (11), in HP, MP, Mg,
// Sp, Ar; other effects give none here.
struct EffectBonus {
    int hp, mp, mg, sp, ar;
};
constexpr EffectBonus kEffectBonus[] = {
    {50, 0, 0, 0, 0},  {0, 50, 0, 0, 0},     {0, 0, 50, 0, 0},  {0, 0, 0, 50, 0},
    {0, 0, 0, 0, 50},  {50, 50, 50, 50, 50}, {100, 0, 0, 0, 0}, {0, 100, 0, 0, 0},
    {0, 0, 100, 0, 0}, {0, 0, 0, 100, 0},    {0, 0, 0, 0, 100}, {100, 100, 100, 100, 100},
};
constexpr int kBonusEffects = sizeof(kEffectBonus) / sizeof(kEffectBonus[0]);

enum { CMD_ROW = 3, CMD_SCROLL = 4, CMD_HELD = 6 };
constexpr int kHolderColumn = 1, kEffect1Column = 3, kEffect2Column = 4;

}  // namespace set_item_screen

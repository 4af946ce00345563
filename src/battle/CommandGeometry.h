// The pictures of a party unit's turn: the command strip the six buttons
// are cut from, the sheet of unit panels, pair-attack panels and help
// cells, the item icons and the small digits. The demo data draws them from
// these constants, so every cut fits its picture.
#pragma once

#include "platform/Types.h"

// "data\btl\btl2_com.bmp" with its plane ".wm2": the move picture at the
// top, then the undo picture, which is also where the six command rows
// start (the move row is redrawn from one of the first two).
constexpr const char kCommandStrip[] = "data\\btl\\btl2_com";
constexpr int kCommandRows = 6;
constexpr int kCommandRowW = 520, kCommandRowH = 38;
constexpr int kCommandCellW = 130;  // four looks: normal, hover, pressed, disabled
constexpr int kMovePictureY = 0, kUndoPictureY = 38;
constexpr int CommandRowY(int k) { return 38 + kCommandRowH * k; }
constexpr int kCommandStripW = kCommandRowW, kCommandStripH = CommandRowY(kCommandRows);
// Where the rows stand on the screen.
constexpr int kCommandX = 0;
constexpr int CommandScreenY(int k) { return 120 + kCommandRowH * k; }

enum TurnCommand { CMD_MOVE = 0, CMD_MAGIC, CMD_SPECIAL, CMD_PAIR_ATTACK, CMD_ITEM, CMD_END };

// "data\btl\btl3_com2.bmp" with its plane: the pair-attack panels (pair j
// at y 100 j), the unit panels with the special's MP cost (character id
// at y 500 + 100 id) and the help picture of seven cells.
constexpr const char kCommandSheet[] = "data\\btl\\btl3_com2";
constexpr int kInfoPanelW = 350, kInfoPanelH = 100;
constexpr int kPairPanelY = 0, kPairPanels = 5;
constexpr int kUnitPanelY = 500, kUnitPanels = 5;
constexpr int kHelpY = 1000, kHelpW = 270, kHelpH = 308, kHelpCellH = 44, kHelpCells = 7;
constexpr int kCommandSheetW = kInfoPanelW, kCommandSheetH = kHelpY + kHelpH;
// Help cells: what the button under the mouse does (cell 4 is never shown).
enum HelpCell { HELP_MOVE = 0, HELP_UNDO = 1, HELP_MAGIC = 2, HELP_PAIR = 3, HELP_END = 5, HELP_SIDE = 6 };
// The special's MP cost on a unit panel (the pair-attack panels put theirs
// at the same place): three digits, 10 pixels apart.
constexpr POINT kPanelCostAt{282, 57};
constexpr int kPanelCostDigits = 3, kPanelCostAdvance = 10;

// "data\btl\btl3_item.til": one tile per item row.
constexpr const char kItemIcons[] = "data\\btl\\btl3_item.til";
constexpr int kItemIconW = 270, kItemIconH = 58;

// The small digits of the menus: ten 9 x 12 cells.
constexpr const char kMenuDigits[] = "data\\adv\\set\\set2number";
constexpr int kMenuDigitW = 9, kMenuDigitH = 12;

// Screen places of the unit panel, the item icon and the help picture.
constexpr POINT kUnitPanelAt{0, 424}, kItemIconAt{0, 466}, kHelpAt{0, 480};

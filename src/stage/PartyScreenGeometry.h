// The party screens (deployment, magic slots, equipment items): the shared
// atlas "set1frame_00" and what is cut from it, the labels, name plates,
// help strip and portrait sheets they all use, and where those stand on the
// screen. The demo data draws the sheets from the same tables.
#pragma once

#include "platform/Types.h"

namespace party_screen {

constexpr int kAnchor = 8;

// The main atlas, with "set1frame_00.wm2".
constexpr const char* kAtlas = "data\\adv\\set\\set1frame_00.bmp";
constexpr int kAtlasWidth = 866, kAtlasHeight = 640;
constexpr RECT kMagicListPanel{0, 0, 290, 290};
constexpr RECT kItemListPanel{0, 290, 290, 640};
constexpr POINT kListPanelPos{510, 20};
// The three tabs (deployment, magic, items): four looks of 144 x 40.
constexpr int kTabs = 3;
constexpr RECT TabSource(int k) { return RECT{290, 40 * k, 866, 40 + 40 * k}; }
constexpr POINT TabPos(int k) { return POINT{242 + 150 * k, 512}; }
enum { TAB_DEPLOY = 0, TAB_MAGIC = 1, TAB_ITEMS = 2 };
// OK: the battle's start button, or the plain OK of the training setup.
constexpr RECT kStartButton{290, 120, 674, 216};
constexpr RECT kOkButton{290, 216, 674, 312};
constexpr POINT kOkPos{699, 458};
constexpr RECT kSlotPanel{290, 312, 580, 368};
constexpr POINT kSlotPanelPos{510, 317};
// The member arrows (previous, next): four looks of 66 x 48.
constexpr RECT ArrowSource(int k) { return RECT{290, 368 + 48 * k, 554, 416 + 48 * k}; }
constexpr POINT ArrowPos(int k) { return POINT{11 + 73 * k, 13}; }
constexpr RECT kStatusPanel{290, 504, 554, 575};
constexpr POINT kStatusPos{0, 462};
// Three digit strips of 12 x 15, one under the other.
constexpr RECT kDigits{290, 575, 410, 620};
constexpr RECT DigitStrip(int k) { return RECT{290, 575 + 15 * k, 410, 590 + 15 * k}; }
constexpr int kDigitWidth = 12, kDigitHeight = 15, kDigitAdvance = 9;
// The HP and MP bars, cut to the stat's percentage.
constexpr RECT kHpBar{290, 620, 390, 626};
constexpr RECT kMpBar{290, 626, 390, 632};
// The scroll arrows (up, down): four looks of 34 x 34.
constexpr RECT ScrollArrowSource(int k) { return RECT{674, 120 + 34 * k, 810, 154 + 34 * k}; }
constexpr int kScrollArrowX = 762, kScrollArrowY = 28;  // the second one `spacing` lower
// The thumb's top, middle and bottom pieces: four looks of 22 x 12 each.
constexpr RECT kThumbTop{674, 188, 762, 200};
constexpr RECT kThumbMiddle{674, 200, 762, 212};
constexpr RECT kThumbBottom{674, 212, 762, 224};
constexpr int kThumbPiece = 12, kThumbWidth = 22;
constexpr int kTrackX = 768, kTrackY = 62, kTrackControlHeight = 206;

// The list rows, 250 x 30 looks, from (516, 23) down.
constexpr int kRowWidth = 250, kRowHeight = 30;
constexpr POINT RowPos(int j) { return POINT{516, 23 + 30 * j}; }

// The screen labels: cell 0 deployment, 1 magic, 2 items in battle
// preparation, 3 items from the training setup.
constexpr const char* kLabels = "data\\adv\\set\\set1frame_01.bmp";
constexpr int kLabelWidth = 253, kLabelHeight = 51, kLabelCells = 4;
constexpr POINT kLabelPos{475, 460};
// The name plates, cell = character.
constexpr const char* kNamePlates = "data\\adv\\set\\set1frame_02.bmp";
constexpr int kNamePlateWidth = 187, kNamePlateHeight = 45;
constexpr POINT kNamePlatePos{5, 417};
// The help strip: cells 0..2 the tabs, 3 OK, 4 and 5 the member arrows.
constexpr const char* kHelp = "data\\adv\\set\\set2help.bmp";
constexpr int kHelpWidth = 500, kHelpHeight = 44, kHelpCells = 6;
constexpr POINT kHelpPos{300, 552};
enum { HELP_OK = 3, HELP_ARROWS = 4 };
// The info panel beside the list (magic or item), cells 360 x 58.
constexpr int kInfoWidth = 360, kInfoHeight = 58;
constexpr POINT kInfoPos{440, 386};

// The members' portraits: "data\adv\cutin\<sheet>.til", tile 0.
constexpr const char* kPortraitFormat = "data\\adv\\cutin\\%s.til";
constexpr int kMembers = 11;
constexpr const char* kPortraits[kMembers] = {"CUA03_00", "CUB03_00", "CUC03_00", "CUD03_00", "CUE03_00", "CUF03_00",
                                              "CUH03_00", "CUI03_00", "CUJ03_00", "CUK03_00", "CUL03_00"};
constexpr POINT kPortraitPos{-63, -78};
constexpr int kPortraitWidth = 300, kPortraitHeight = 420;  // of the demo sheets

// The dimmed screen behind the panels.
constexpr int kBackdropAlpha = 128;

// The status panel's numbers (three places, 9 apart) and bars.
struct StatusNumber {
    int x, y, stat;
};
// Stat indexes as in the save data's stat blocks.
constexpr StatusNumber kStatusNumbers[] = {{39, 9, 0},  {78, 9, 1},   {39, 37, 2}, {78, 37, 3},
                                           {166, 9, 5}, {166, 29, 6}, {166, 49, 7}};
constexpr POINT kHpBarPos{11, 26}, kMpBarPos{11, 54};

// The battle members (flags 210 + character) and the present girls (200 +).
constexpr int kBattleMemberFlag = 210, kPresentFlag = 200, kGirls = 5;
// The owned and in-use counts of equipment item i: registers 200 + i and
// 300 + i.
constexpr int kOwnedRegister = 200, kInUseRegister = 300, kEquipmentItems = 60;

enum { CMD_OK = 0, CMD_TAB = 1, CMD_ARROW = 2, CMD_THUMB = 9 };

}  // namespace party_screen

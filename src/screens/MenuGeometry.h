// Where the right-click menus cut their entries from "menu.bmp" and where
// they show them under the menu's corner. The demo data draws its atlas from
// these tables.
#pragma once

#include "platform/Types.h"

namespace menu_screen {

constexpr const char* kSheet = "data\\adv\\menu\\menu.bmp";
constexpr const char* kPlane = "data\\adv\\menu\\menu.wm2";
constexpr int kSheetWidth = 680;
constexpr int kSheetHeight = 486;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kAnchor = 8;
// The height the position clamp reserves below the cursor.
constexpr int kClampHeight = 243;

// An entry: the sheet rows of its picture (two rows of `height` from `top`
// for a switch: off, then on), its offset below the menu's corner.
struct MenuEntry {
    const char* name;  // the demo picture's label
    int top;
    int height;
    int offset;
    bool isSwitch;
};

struct MenuLayout {
    int cellWidth;  // four cells side by side: normal, hover, pressed, disabled
    int count;
    const MenuEntry* entries;
    int autoEntry;
    int skipEntry;
};

constexpr MenuEntry kGameEntries[] = {
    {"SAVE", 0, 39, 0, false},     {"LOAD", 39, 24, 39, false},          {"CONFIG", 63, 24, 63, false},
    {"AUTO", 87, 24, 87, true},    {"SKIP", 135, 24, 111, true},         {"TITLE", 183, 24, 135, false},
    {"EXIT", 207, 24, 159, false}, {"LAST CHOICE", 231, 36, 183, false},
};
constexpr MenuEntry kReplayEntries[] = {
    {"CONFIG", 267, 39, 0, false}, {"AUTO", 306, 24, 39, true},   {"SKIP", 354, 24, 63, true},
    {"TITLE", 402, 24, 87, false}, {"EXIT", 426, 24, 111, false}, {"END REPLAY", 450, 36, 135, false},
};
constexpr MenuLayout kGameMenu{170, 8, kGameEntries, 3, 4};
constexpr MenuLayout kReplayMenu{154, 6, kReplayEntries, 1, 2};

// The picture of entry k: the whole width of its four cells, its rows (the
// off row of a switch).
constexpr RECT EntrySource(const MenuLayout& m, int k) {
    return RECT{0, m.entries[k].top, 4 * m.cellWidth, m.entries[k].top + m.entries[k].height};
}
// Both rows of a switch entry.
constexpr RECT SwitchSource(const MenuLayout& m, int k) {
    return RECT{0, m.entries[k].top, 4 * m.cellWidth, m.entries[k].top + 2 * m.entries[k].height};
}

}  // namespace menu_screen

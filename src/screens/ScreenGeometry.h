// Where the title and dialogue screens cut their pictures from, and where
// they show them. The demo data draws its atlases from these tables.
#pragma once

#include "platform/Types.h"

namespace title_screen {

constexpr const char* kLogos[2] = {"data\\adv\\title\\tolve.bmp", "data\\adv\\title\\pelorine.bmp"};
constexpr const char* kBackgrounds[3] = {"data\\adv\\title\\title_bg1.bmp", "data\\adv\\title\\title_bg2.bmp",
                                         "data\\adv\\title\\title_bg3.bmp"};
constexpr const char* kButtons = "data\\adv\\title\\title.bmp";
constexpr int kButtonCount = 5;
constexpr int kButtonCellWidth = 224;
constexpr int kButtonHeight = 46;
constexpr const char* kButtonNames[kButtonCount] = {"NEW GAME", "LOAD", "EXTRAS", "CONFIG", "EXIT"};
// Button k: (0, 46k)-(896, 46k + 46) of the sheet, shown at (286, 316 + 50k).
constexpr RECT ButtonSource(int k) { return RECT{0, 46 * k, 4 * kButtonCellWidth, 46 * k + kButtonHeight}; }
constexpr POINT ButtonPosition(int k) { return POINT{286, 316 + 50 * k}; }
constexpr const char* kMusic = "b00";
constexpr const char* kGreetings[6] = {"VSA05_00", "VSB05_00", "VSC05_00", "VSD05_00", "VSE05_00", "VSG05_00"};

}  // namespace title_screen

namespace dialogue_screen {

constexpr const char* kSheet = "data\\adv\\dialog\\dialogue.bmp";
constexpr const char* kPlane = "data\\adv\\dialog\\dialogue.wm2";
constexpr int kSheetWidth = 463;
constexpr int kSheetHeight = 168;
constexpr RECT kPanel{0, 0, 463, 120};
constexpr POINT kPanelPos{180, 246};
constexpr RECT kYes{0, 120, 200, 144};  // four 50x24 cells
constexpr RECT kNo{0, 144, 264, 168};   // four 66x24 cells
constexpr POINT kYesPos{413, 330};
constexpr POINT kNoPos{492, 330};
constexpr RECT kText{230, 270, 550, 322};
constexpr int kAnchor = 15;

}  // namespace dialogue_screen

// Where the extras menu and the two galleries cut their pictures from and
// where they show them. The demo data draws its atlases from these tables.
#pragma once

#include "platform/Types.h"

namespace extras_screen {

constexpr const char* kBackground = "data\\adv\\title\\title_bg3.bmp";
constexpr const char* kButtons = "data\\adv\\title\\title.bmp";
constexpr int kButtonCount = 4;
constexpr int kButtonCellWidth = 224;
constexpr int kButtonHeight = 46;
// The command value of each button: pictures, replays, music, back.
constexpr int kButtonValues[kButtonCount] = {0, 1, 2, 4};
constexpr const char* kButtonNames[kButtonCount] = {"CG", "REPLAY", "MUSIC", "BACK"};
constexpr RECT ButtonSource(int k) { return RECT{0, 460 + 46 * k, 4 * kButtonCellWidth, 506 + 46 * k}; }
constexpr POINT ButtonPosition(int k) { return POINT{286, 366 + 50 * k}; }
constexpr const char* kMusic = "b11";

}  // namespace extras_screen

namespace gallery_screen {

constexpr const char* kBackground = "data\\adv\\title\\omake_bg.bmp";
constexpr const char* kAtlas1 = "data\\adv\\title\\omake1.bmp";  // with "omake1@.wm2"
constexpr const char* kAtlas2 = "data\\adv\\title\\omake2.bmp";  // with "omake2@.wm2"
constexpr const char* kAtlas4 = "data\\adv\\title\\omake4.bmp";  // colour key only
constexpr const char* kThumbPlane = "data\\adv\\title\\sum_mask.wm2";
constexpr const char* kSheetFormat = "data\\adv\\title\\%s.bmp";
constexpr const char* kCgFormat = "data\\adv\\cg\\%s.bmp";
constexpr const char* kCharFormat = "data\\adv\\char\\%s.til";

constexpr int kAtlas1Width = 686, kAtlas1Height = 1184;
constexpr int kAtlas2Width = 479, kAtlas2Height = 2329;
constexpr int kAtlas4Width = 832, kAtlas4Height = 815;

constexpr RECT kBackgroundOverlay{0, 400, 216, 465};  // omake4, drawn on the background at (0, 0)
constexpr RECT kCaption{369, 0, 686, 38};             // omake1
constexpr POINT kCaptionPos{483, 0};
constexpr int kPageTabCount = 6;
constexpr int kPageTabSize = 34;
constexpr RECT PageTabSource(int j) { return RECT{369, 570 + 34 * j, 505, 604 + 34 * j}; }  // omake1
// Page tab j of n shown.
constexpr POINT PageTabPosition(int j, int n) { return POINT{787 - 40 * n + 40 * j, 46}; }
constexpr RECT kPortrait{0, 0, 369, 1184};  // omake1: 3 x 8 cells of 123x148
constexpr int kPortraitCellWidth = 123, kPortraitCellHeight = 148;
constexpr POINT kPortraitPos{0, 452};
constexpr RECT kFrame{505, 570, 638, 703};  // omake1
constexpr POINT kFramePos{667, 467};
constexpr RECT kNamePlate{0, 0, 479, 296};  // omake2: eight 479x37 rows
constexpr int kNamePlateHeight = 37;
constexpr POINT kNamePlatePos{83, 509};
constexpr RECT kGrade{0, 1813, 296, 2071};  // omake2: six 296x43 rows
constexpr int kGradeHeight = 43;
constexpr POINT kGradePos{406, 541};
constexpr int kArtRows = 8;
constexpr int kCgCharacterTabs = 8;
constexpr int kReplayCharacterTabs = 7;
constexpr int kCharacterTabCellWidth = 208;
constexpr RECT CgCharacterTabSource(int k) { return RECT{0, 50 * k, 832, 50 * k + 50}; }             // omake4
constexpr RECT ReplayCharacterTabSource(int k) { return RECT{0, 465 + 50 * k, 832, 515 + 50 * k}; }  // omake4
constexpr POINT CharacterTabPosition(int k) { return POINT{19, 71 + 50 * k}; }
constexpr RECT kBack{216, 400, 564, 445};  // omake4: four 87x45 cells
constexpr POINT kBackPos{138, 551};
constexpr int kThumbWidth = 576, kThumbHeight = 110, kThumbCellWidth = 144;
constexpr POINT ThumbPosition(int i) { return POINT{252 + 160 * (i % 3), 93 + 130 * (i / 3)}; }
// The art row of each replay tab.
constexpr int kReplayArtRows[kReplayCharacterTabs] = {0, 1, 2, 3, 4, 5, 7};
constexpr const char* kGreetings[kArtRows] = {"VSA01_00", "VSB01_00", "VSC01_00", "VSD01_00",
                                              "VSE01_00", "VSF01_00", "VSH01_00", "VSG01_00"};
constexpr int kWidgetAnchor = 8;
constexpr int kArtAnchor = 14;
constexpr int kViewerAnchor = 15;
// The viewer scrolls a tall picture while the cursor is in a band at the
// top or bottom of the screen.
constexpr int kScrollBand = 50;
constexpr int kScrollStep = 8;

}  // namespace gallery_screen

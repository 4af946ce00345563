// Where the choice offer, the backlog and the sweetheart choice cut their
// pictures from and where they show them. The demo data draws its atlases
// from these tables.
#pragma once

#include "platform/Types.h"

namespace choice_strip {

// The button strip sits along the top of the message window's atlas
// (mes1.bmp / mes1.wm2): four 560x34 looks side by side.
constexpr RECT kAtlasRect{0, 0, 2240, 34};
constexpr int kCellWidth = 560;
constexpr int kCellHeight = 34;
constexpr int kMaxEntries = 10;
constexpr int kX = 112;
// Entry i of n, centred on the screen.
constexpr int EntryY(int n, int i) { return 214 - 20 * n + 36 * i; }
constexpr int kAnchor = 6;
constexpr int kTextSize = 20;
// The text inside an entry's rectangle: left +32, top and bottom in by 6.
constexpr int kTextIndent = 32;
constexpr int kTextInset = 6;
constexpr int kCommand = 1000;
constexpr int kWindowButtonCommand = 1;

}  // namespace choice_strip

namespace backlog_screen {

constexpr const char* kAtlas = "data\\adv\\log\\log.bmp";
constexpr const char* kPlane = "data\\adv\\log\\log.wm2";
constexpr int kAtlasWidth = 746;
constexpr int kAtlasHeight = 560;
constexpr int kAnchor = 8;
constexpr int kVeilAlpha = 128;
constexpr RECT kPanel{0, 0, 610, 560};
constexpr POINT kPanelPos{95, 20};
// The arrows: four 34x34 looks each.
constexpr RECT kArrows[2] = {{610, 0, 746, 34}, {610, 34, 746, 68}};
constexpr POINT kArrowPos[2] = {{666, 25}, {666, 541}};
// The thumb is built from a 12-row top, a 12-row middle repeated and a
// 12-row bottom, four 22-wide looks side by side.
constexpr RECT kThumbTop{610, 102, 698, 114};
constexpr RECT kThumbMiddle{610, 114, 698, 126};
constexpr RECT kThumbBottom{610, 126, 698, 138};
constexpr int kThumbPieceRows = 12;
constexpr int kThumbCellWidth = 22;
constexpr int kThumbX = 672;
constexpr int kTrackTop = 60;
constexpr int kTrackHeight = 480;
constexpr int kRows = 5;
constexpr POINT MarkPos(int k) { return POINT{157, 51 + 100 * k}; }
constexpr RECT TextRect(int k) { return RECT{157, 85 + 100 * k, 605, 165 + 100 * k}; }
constexpr int kTextAnchor = 14;
constexpr int kTextSize = 18;
constexpr int kArrowCommand = 0;
constexpr int kTrackCommand = 2;
constexpr int kHotspotCommand = 9;

}  // namespace backlog_screen

namespace chara_select_screen {

constexpr const char* kBackground = "data\\adv\\charasel\\select1.bmp";
constexpr const char* kAtlas = "data\\adv\\charasel\\select2.bmp";
constexpr const char* kPlane = "data\\adv\\charasel\\select2.wm2";
constexpr int kAtlasWidth = 842;
constexpr int kAtlasHeight = 300;
constexpr int kAnchor = 8;
constexpr int kCaptionAnchor = 9;
constexpr int kButtons = 6;
constexpr int kNobody = 5;  // the sixth button: no sweetheart
constexpr int kButtonCellWidth = 138;
constexpr int kButtonHeight = 40;
constexpr RECT ButtonSource(int k) { return RECT{290, 40 * k, 842, 40 + 40 * k}; }
constexpr POINT ButtonPos(int k) { return POINT{658, 11 + 40 * k}; }
// Five 290x60 captions one above the other.
constexpr RECT kCaption{0, 0, 290, 300};
constexpr int kCaptionCellWidth = 290;
constexpr int kCaptionCellHeight = 60;
constexpr POINT kCaptionPos{495, 302};
constexpr const char* kCutInFormat = "data\\adv\\cutin\\%s.til";
constexpr const char* kCutIns[5] = {"CUH02_00", "CUI02_00", "CUJ02_00", "CUK02_00", "CUL02_00"};
// The names the confirmation shows, per button.
constexpr const char* kNames[kButtons] = {"「リセ」", "「ミナ」", "「カノン」",
                                          "「セラ」", "「ユイ」", "「恋人はいない」"};
constexpr const char* kQuestion = "%sを選択します。\nよろしいですか？";
constexpr int kDialogueOffset = 150;
constexpr int kSlideFrames = 20;
constexpr int kPickRegister = 100;

}  // namespace chara_select_screen

// The MVP screen: what is cut from "data\adv\mvp\mvp.bmp" and where it
// stands, the backgrounds, cut-ins and voices by character, and the cut-in's
// slide. The demo data draws the sheet from the same table.
#pragma once

#include <cmath>

#include "platform/Types.h"

namespace mvp_screen {

constexpr int kAnchor = 8;
constexpr int kCharacters = 5;

constexpr const char* kSheet = "data\\adv\\mvp\\mvp.bmp";  // with "mvp.wm2"
constexpr int kSheetWidth = 417, kSheetHeight = 1260;
// Backgrounds "mvpbg1" .. "mvpbg5" by MVP + 1.
constexpr const char* kBackgroundFormat = "data\\adv\\mvp\\mvpbg%d.bmp";

// The item icons: a column of 45 x 45 cells, cell = item.
constexpr RECT kIcons{0, 0, 45, 1260};
constexpr int kIconSize = 45, kIconCells = 1260 / 45;
constexpr POINT IconPos(int k) { return POINT{547 + 50 * k, 545}; }

// The title panels, one per character, and the caption under them.
constexpr RECT TitleSource(int mvp) { return RECT{45, 64 * mvp, 417, 64 * mvp + 64}; }
constexpr POINT kTitlePos{428, 476};
constexpr RECT kCaption{45, 320, 417, 341};
constexpr POINT kCaptionPos{428, 576};

// The score panels, one per place of the ranking.
constexpr RECT PanelSource(int k) { return RECT{45, 341 + 94 * k, 385, 435 + 94 * k}; }
constexpr POINT PanelPos(int k) { return POINT{0, 53 + 100 * k}; }
// The six scores (HP, MP, AP, Mg, Sp, Ar) in a panel, two digits each.
constexpr POINT kScorePos[6] = {{182, 30}, {182, 50}, {182, 70}, {284, 30}, {284, 50}, {284, 70}};

// The MVP's cut-in, sliding up from below over 30 frames.
constexpr const char* kCutInFormat = "data\\adv\\cutin\\%s";
constexpr const char* kCutIns[kCharacters] = {"CUA02_00.til", "CUB02_00.til", "CUC02_00.til", "CUD02_00.til",
                                              "CUF02_00.til"};
constexpr int kCutInX = 15, kSlideFrames = 30;
inline int CutInY(int frame) { return static_cast<int>(std::pow(1.25, 29 - frame) - 168); }
constexpr int kCutInWidth = 400, kCutInHeight = 560;  // of the demo sheets

// Two voices per character.
constexpr const char* kVoices[2 * kCharacters] = {"VSA04_00", "VSA04_01", "VSB04_00", "VSB04_01", "VSC04_00",
                                                  "VSC04_01", "VSD04_00", "VSD04_01", "VSF04_00", "VSF04_01"};
constexpr const char* kSe = "SES_0010";

// A score is the growth / 100, at most 99; a stat grows to at most 899;
// an item is owned at most 99 times.
constexpr int kMaxScore = 99, kMaxStat = 899, kMaxOwned = 99;

}  // namespace mvp_screen

// The magic learning screen: where its pieces lie in its sheets and on the
// screen, its sounds and its control ids.
#pragma once

#include "platform/Types.h"
#include "training/MagicTree.h"

namespace magic_learn_screen {

constexpr const char* kBackground = "data\\adv\\learn\\mgc_bg.bmp";
constexpr const char* kAtlas = "data\\adv\\learn\\mgc_frame.bmp";  // with "mgc_frame.wm2"
constexpr int kAtlasWidth = 1430, kAtlasHeight = 912;
constexpr const char* kFrames = "data\\adv\\learn\\mgc_add.bmp";  // added, no mask
constexpr int kFramesWidth = 954, kFramesHeight = 176;
constexpr const char* kHelp = "data\\adv\\learn\\mgc_help.bmp";  // with "mgc_help.wm2"
constexpr int kHelpWidth = 1700, kHelpHeight = 1680;
constexpr const char* kEffect = "data\\adv\\learn\\mgc_ef.bmp";  // added, no mask
constexpr const char* kClickable = "data\\adv\\learn\\mgc_clickable.bmp";
constexpr COLORREF kOutsideCell = 0xFFFFFF;
constexpr int kAnchor = 8;

// Cell frames (9 frames: 0 magic, 1..6 blink, 7 junction, 8 lit junction)
// and connector frames (10).
constexpr RECT kCellFrames{0, 0, 954, 106};
constexpr int kCellFrameSize = 106, kCellFrameCount = 9;
constexpr int kJunctionFrame = 7, kLitJunctionFrame = 8;
constexpr RECT kConnectorFrames{0, 106, 160, 176};
constexpr int kConnectorWidth = 16, kConnectorHeight = 70, kConnectorFrameCount = 10;

constexpr int kCellStep = 70;
constexpr POINT CellFramePos(int cell) { return POINT{36 + kCellStep * (cell % 9), 75 + kCellStep * (cell / 9)}; }
constexpr POINT ConnectorPos(int i) { return POINT{116 + kCellStep * (i % 8), 93 + kCellStep * (i / 8)}; }
constexpr int kHotspotSize = 58;
constexpr POINT HotspotPos(int cell) { return POINT{60 + kCellStep * (cell % 9), 89 + kCellStep * (cell / 9)}; }
// The learn effect over a cell.
constexpr POINT EffectPos(int cell) { return POINT{kCellStep * (cell % 9) - 12, kCellStep * (cell / 9) + 27}; }

// Magic icons: a row of 8 frames per kind (0 dim, 1..6 blink, 7 learned).
constexpr int kIconSize = 38, kIconFrames = 8;
constexpr RECT IconSource(int kind) {
    return RECT{0, kIconSize * kind, kIconSize * kIconFrames, kIconSize * kind + kIconSize};
}
constexpr POINT IconPos(int cell) { return POINT{70 + kCellStep * (cell % 9), 109 + kCellStep * (cell / 9)}; }

// Girl tabs and the back button: four looks of 114 x 34.
constexpr int kTabWidth = 114, kTabHeight = 34;
constexpr RECT TabSource(int k) { return RECT{974, 34 * k, 1430, 34 * k + 34}; }
constexpr int kTabFirstX = 33, kTabStep = 124, kTabY = 562;
constexpr RECT kBack{974, 170, 1430, 204};
constexpr POINT kBackPos{653, 562};

// The girl's panel (a column of five cells) and the numbers over it.
constexpr RECT kPanel{304, 0, 974, 900};
constexpr int kPanelWidth = 670, kPanelHeight = 180;
constexpr POINT kPanelPos{130, 376};
constexpr RECT kDigits1{974, 204, 1084, 218};
constexpr RECT kDigits2{974, 218, 1084, 232};
constexpr int kDigitWidth = 11, kDigitHeight = 14, kDigitPlaces = 3, kDigitAdvance = 10;
constexpr int kNeedX = 424, kHaveX = 534;
constexpr int kNumberY[3] = {122, 138, 154};  // AP, Mg, Sp

// Descriptions and learned banners: two columns of 24 rows, cell 2k for a
// kind and 2k + 1 for its upgrade.
constexpr RECT kDescription{0, 0, 840, 1680};
constexpr int kDescriptionWidth = 420, kDescriptionHeight = 70;
constexpr POINT kDescriptionPos{135, 479};
constexpr RECT kBanner{840, 0, 1700, 1680};
constexpr int kBannerWidth = 430, kBannerHeight = 70;
constexpr POINT kBannerPos{185, 268};

// The learn effect: 11 frames for each of 4 variants (kind / 6), a row each.
constexpr int kEffectSize = 200, kEffectFrames = 11, kEffectVariants = 4;
constexpr int kEffectWidth = kEffectSize * kEffectFrames, kEffectHeight = kEffectSize * kEffectVariants;

// The girl's portrait animation sheet.
constexpr const char* kPortraitFolder = "data\\adv\\tr\\";
constexpr const char* kPortraits[magic_tree::kTrees] = {"TCA04_05.til", "TCB04_05.til", "TCC04_05.til", "TCD04_05.til",
                                                        "TCF04_05.til"};
constexpr POINT kPortraitPos{449, 130};
constexpr int kPortraitTiles = 20;
constexpr int kPortraitWidth = 200, kPortraitHeight = 300;  // of the demo sheets
constexpr int kAnimationLength = 110;
constexpr int kAnimationEnd = -2;

constexpr const char* kMusic = "b02";
constexpr const char* kSeRefused = "SES_0004";
constexpr const char* kSeEffect = "SES_0008";
constexpr const char* kSeBanner = "SES_0009";
constexpr const char* kVoices[magic_tree::kTrees] = {"VSA08_00", "VSB08_00", "VSC08_00", "VSD08_00", "VSF08_00"};

constexpr int kFirstGirlFlag = 200;  // girl present
// Magic table columns.
constexpr int kCostColumn = 21, kMgColumn = 22, kSpColumn = 23;

enum { CMD_TAB = 0, CMD_BACK = 1, CMD_CELL = 2 };

}  // namespace magic_learn_screen

// The item synthesis screen: where its pieces lie in "make1.bmp" and on the
// screen, its tile sheets, sounds and control ids.
#pragma once

#include "platform/Types.h"

namespace compose_screen {

constexpr const char* kBackground = "data\\adv\\compose\\make_bg.bmp";
constexpr const char* kAtlas = "data\\adv\\compose\\make1.bmp";  // with "make1.wm2"
constexpr int kAtlasWidth = 1974, kAtlasHeight = 840;
constexpr const char* kItemIcons = "data\\adv\\compose\\make2_itemicon.til";
constexpr const char* kMaterialIcons = "data\\adv\\compose\\make2_materialicon.til";
constexpr const char* kItemInfo = "data\\adv\\compose\\make2_iteminfo.til";
constexpr const char* kMaterialInfo = "data\\adv\\compose\\make2_materialinfo.til";
constexpr const char* kResultInfo = "data\\adv\\compose\\make2_resultinfo.til";
constexpr const char* kEffect = "data\\adv\\compose\\make_ef.til";
constexpr int kAnchor = 8, kTopAnchor = 14;

constexpr int kItems = 5;       // compose items, stock 0..4
constexpr int kMaterials = 23;  // materials, stock 5..27
constexpr int kFirstMaterialStock = 5;
constexpr int kEquipment = 60;  // equipment items, owned counts in registers 200..259
constexpr int kFirstOwnedRegister = 200;
constexpr int kMaxOwned = 5;
constexpr int kVisibleMaterials = 11;

// Marks drawn into the background: two arrows and two plus signs.
struct Stamp {
    RECT source;
    POINT at;
};
constexpr Stamp kStamps[] = {{{1366, 623, 1392, 651}, {312, 129}},
                             {{1366, 623, 1392, 651}, {312, 249}},
                             {{1366, 651, 1392, 679}, {556, 191}},
                             {{1366, 679, 1392, 707}, {556, 311}}};

constexpr RECT kCompose{1366, 282, 1950, 378};  // four looks of 146 x 96
constexpr POINT kComposePos{510, 490};
constexpr RECT kBack{1366, 378, 1750, 474};  // four looks of 96 x 96
constexpr POINT kBackPos{687, 490};
constexpr int kSlotWidth = 459;
constexpr RECT kItemSlot{1056, 0, 1974, 94};
constexpr RECT kMaterialSlot{1056, 94, 1974, 188};
constexpr RECT kResultSlot{1056, 188, 1974, 282};
constexpr POINT kItemSlotPos{341, 96}, kMaterialSlotPos{341, 216}, kResultSlotPos{341, 336};
constexpr RECT kItemPanel{1056, 282, 1366, 452};
constexpr POINT kItemPanelPos{0, 30};
constexpr RECT kItemLabel{1366, 593, 1478, 608};
constexpr POINT kItemLabelPos{7, 25};
constexpr RECT kMaterialPanel{1056, 452, 1366, 802};
constexpr POINT kMaterialPanelPos{0, 220};
constexpr RECT kMaterialLabel{1366, 608, 1478, 623};
constexpr POINT kMaterialLabelPos{7, 215};
constexpr RECT ArrowSource(int k) { return RECT{1366, 474 + 34 * k, 1502, 508 + 34 * k}; }
constexpr POINT ArrowPos(int k) { return POINT{266, 228 + 300 * k}; }
constexpr int kRowWidth = 264, kRowHeight = 30;
constexpr RECT ItemRowSource(int i) { return RECT{0, 30 * i, 1056, 30 * i + 30}; }
constexpr RECT MaterialRowSource(int m) { return RECT{0, 150 + 30 * m, 1056, 180 + 30 * m}; }
constexpr POINT ItemRowPos(int j) { return POINT{0, 40 + 30 * j}; }
constexpr POINT MaterialRowPos(int j) { return POINT{0, 230 + 30 * j}; }
constexpr int kStockX = 236;
constexpr int StockY(int j) { return 18 + 30 * j; }
constexpr RECT kDigits{1366, 578, 1476, 593};
constexpr int kDigitWidth = 11, kDigitHeight = 15;

// The scrollbar: top, middle and bottom pieces of four looks of 22, on a
// track of 266 from y 262.
constexpr RECT kThumbPieces{1366, 542, 1454, 578};
constexpr int kThumbPiece = 12, kThumbWidth = 22;
constexpr int kTrackX = 272, kTrackY = 262, kTrack = 266, kTrackControlHeight = 206;

constexpr POINT kItemIconPos{356, 103}, kItemInfoPos{440, 117};
constexpr POINT kMaterialIconPos{356, 223}, kMaterialInfoPos{440, 237};
constexpr POINT kResultIconPos{356, 343}, kResultInfoPos{440, 357};
constexpr POINT kOwnedPos{736, 365};
constexpr int kDimAlpha = 128;
constexpr RECT kResultPanel{1750, 378, 1956, 503};
constexpr POINT kResultPanelPos{297, 224};
constexpr POINT kResultBigIconPos{360, 258};
constexpr POINT kResultTextPos{212, 336};
constexpr RECT kFullNote{1568, 503, 1974, 536};
constexpr POINT kFullNotePos{197, 379};
constexpr POINT kEffectPos{208, 44};

// The compose animation.
constexpr int kAnimationUpdates = 63;
constexpr int kFadeFirst = 47, kFadeLast = 61;
constexpr int FadeAlpha(int counter) { return 16 * counter - 737; }

constexpr const char* kSeStart = "SES_0006";
constexpr const char* kSeResult = "SES_0007";

enum { CMD_BUTTON = 0, CMD_ITEM = 1, CMD_MATERIAL = 2, CMD_SCROLL = 3, CMD_THUMB = 9 };
enum { BUTTON_COMPOSE = 0, BUTTON_BACK = 1 };

}  // namespace compose_screen

// The tiles of the demo sheets (the screen takes any size).
namespace compose_screen {
constexpr int kIconTile = 72;
constexpr int kInfoTileWidth = 340, kInfoTileHeight = 56;
constexpr int kResultTextWidth = 376, kResultTextHeight = 36;
constexpr int kEffectTile = 320, kEffectTiles = 32;
}  // namespace compose_screen

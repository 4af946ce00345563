// The battle's pictures: what is cut from "data\btl\btl1.bmp" (with its
// plane btl1.wm2) and the HUD's tile sheets. The demo data draws btl1 from
// the same table, so every cut fits its picture.
#pragma once

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "platform/Types.h"

constexpr const char kBattleSheet[] = "data\\btl\\btl1";

enum BattlePiece {
    PIECE_CELL_CURSOR = 0,
    PIECE_LARGE_CURSOR,
    PIECE_GAUGE,
    PIECE_SMALL_GAUGE,
    PIECE_SIDE_INDICATOR,
    PIECE_SMALL_DIGITS,
    PIECE_TURN_LABEL,
    PIECE_BIG_DIGITS,
    PIECE_DAMAGE_DIGITS,
    PIECE_HEAL_DIGITS,
    PIECE_STATUS_ICONS_0,  // five rows, 22 pixels apart
    PIECE_LARGE_HP = PIECE_STATUS_ICONS_0 + 5,
    PIECE_SELECT_MARKER,  // the deployment's marker over the chosen unit, six frames
    kBattlePieces,
};

struct BattlePieceRect {
    const char* name;
    RECT rect;  // in btl1.bmp
    int cellW, cellH;
    bool withPlane;
};

inline constexpr BattlePieceRect kBattlePieceRects[kBattlePieces] = {
    {"cell cursor", {552, 106, 736, 566}, 184, 92, true},
    {"large cursor", {0, 106, 552, 1210}, 552, 276, true},
    {"gauge", {516, 49, 616, 61}, 100, 6, true},
    {"small gauge", {516, 61, 576, 73}, 60, 6, false},
    {"side", {320, 42, 516, 76}, 49, 34, true},
    {"digits", {516, 42, 604, 49}, 8, 7, true},
    {"turn", {260, 64, 305, 76}, 45, 12, true},
    {"big digits", {0, 76, 490, 106}, 49, 30, true},
    {"damage", {0, 0, 320, 32}, 32, 32, true},
    {"heal", {0, 32, 320, 64}, 32, 32, true},
    {"barrier", {552, 566, 640, 588}, 22, 22, true},
    {"haste", {552, 588, 640, 610}, 22, 22, true},
    {"def down", {552, 610, 640, 632}, 22, 22, true},
    {"berserk", {552, 632, 640, 654}, 22, 22, true},
    {"sleep", {552, 654, 640, 676}, 22, 22, true},
    {"large HP", {616, 23, 718, 75}, 102, 26, true},
    {"marker", {320, 0, 590, 33}, 45, 33, true},
};
constexpr int kBattleSheetWidth = 736, kBattleSheetHeight = 1210;

// The HUD's tile sheets: path, tile size (the demo data draws them so).
struct HudSheet {
    const char* path;
    int tileW, tileH;
};
enum HudSheetIndex {
    SHEET_ALLY_PORTRAIT = 0,
    SHEET_ENEMY_PORTRAIT,
    SHEET_TURN_ICONS,
    SHEET_ALLY_PANEL,
    SHEET_ENEMY_PANEL,
    kHudSheetCount
};
// The unit panels are made at their sheet's tile size, so a tile must hold
// everything the HUD draws into it (the rows below): btl8's party panels,
// btl9's enemy panels, whose tiles also serve the single large enemy's
// panel. An ordinary enemy's picture fills only the tile's top-left
// kUnitPanelW x kUnitPanelH.
constexpr int kUnitPanelW = 128, kUnitPanelH = 52;
// Unit panels stand kUnitPanelStepX apart along a row (a row further back
// moves kUnitPanelRowShiftX left and kUnitPanelStepY down), so the next
// panel covers the last columns of one: a panel's picture leaves its first
// kUnitPanelPictureLeft columns clear for the numbers of the one before.
constexpr int kUnitPanelStepX = 112, kUnitPanelRowShiftX = 20, kUnitPanelStepY = 60;
constexpr int kUnitPanelPictureLeft = kUnitPanelW - kUnitPanelStepX;
constexpr int kLargePanelW = 236, kLargePanelH = 196;
inline constexpr HudSheet kHudSheets[kHudSheetCount] = {
    {"data\\btl\\btl5.til", 120, 105},
    {"data\\btl\\btl6.til", 120, 105},
    {"data\\btl\\btl7.til", 40, 40},
    {"data\\btl\\btl8.til", kUnitPanelW, kUnitPanelH},
    {"data\\btl\\btl9.til", kLargePanelW, kLargePanelH},
};

// One gauge of a unit panel: the small gauge's bar of that cell (percent x
// 6 / 10 pixels wide, at most the cell's width), the value and its maximum
// (three small digits each, kSmallDigitAdvance apart) and the slash.
struct HudGaugeRow {
    int cell;
    POINT bar, value, max, slash;
};
constexpr int kSmallDigitAdvance = 7, kSmallDigitCount = 3;
constexpr int kBigDigitAdvance = 46;  // the turn counter's three digits
constexpr int kSmallDigitSlash = 10;  // the slash's cell among the small digits
enum HudPanelMode { PANEL_PARTY = 0, PANEL_ENEMY, PANEL_LARGE_ENEMY, kHudPanelModes };
struct HudPanelLayout {
    HudSheetIndex sheet;
    const HudGaugeRow* rows;
    int rowCount;
};
inline constexpr HudGaugeRow kPartyPanelRows[] = {
    {0, {61, 32}, {70, 27}, {98, 27}, {91, 27}},
    {1, {65, 42}, {74, 37}, {102, 37}, {95, 37}},
};
inline constexpr HudGaugeRow kEnemyPanelRows[] = {{0, {65, 42}, {74, 37}, {102, 37}, {95, 37}}};
inline constexpr HudGaugeRow kLargeEnemyPanelRows[] = {{0, {173, 187}, {168, 177}, {205, 177}, {189, 177}}};
inline constexpr HudPanelLayout kHudPanelLayouts[kHudPanelModes] = {
    {SHEET_ALLY_PANEL, kPartyPanelRows, 2},
    {SHEET_ENEMY_PANEL, kEnemyPanelRows, 1},
    {SHEET_ENEMY_PANEL, kLargeEnemyPanelRows, 1},
};
constexpr const char kBarrierSheet[] = "data\\btl\\fx\\EFA07_001.til";

// A piece of btl1 in memory: its image (cut into cells) and plane.
struct BattlePicture {
    CCellImage image;
    CAlphaPlane plane;
};

// The HUD parts the battle owns (drawn by the HUD code).
struct BattleGraphics {
    BattlePicture pieces[kBattlePieces];
    CTileSet sheets[kHudSheetCount];
    // Status panels: portraits and panel pictures, party (0) and enemy (1).
    CSpriteTileSV panelPortrait[2];
    BattlePicture panel[2];
    CSpriteImageSV panelSprite[2];
    CSpriteTileSV turnIcons[5];
    // Unit panels, per slot.
    BattlePicture unitPanel[18];
    CSpriteImageSV unitPanelSprite[18];
    CSpriteTileSV unitPortrait[18];
    CSpriteImageSV statusIcons[18][5];
    CSpriteImageSV sideIndicator;
    BattlePicture counter;
    CSpriteImageSV counterSprite;
};

// The message window, cut from the atlas "data\adv\talk\mes1.bmp" and its
// plane: frame, lower panel, wait cursor and five buttons, with the
// speaker's name plate ("mes2.til") and mark ("mes3.til").
#pragma once

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"

// Where each part is cut from the atlas and where it goes on screen. The
// demo data draws its atlas from these rows.
struct MessageWindowPart {
    const char* name;
    RECT atlas;     // in mes1.bmp
    POINT screen;   // top-left on screen
    int cellWidth;  // cells side by side (the whole width for one cell)
    int cellHeight;
};

namespace message_window {

constexpr const char* kAtlas = "data\\adv\\talk\\mes1.bmp";
constexpr const char* kPlane = "data\\adv\\talk\\mes1.wm2";
constexpr const char* kNamePlates = "data\\adv\\talk\\mes2.til";
constexpr const char* kMarks = "data\\adv\\talk\\mes3.til";
// Wide enough for the choice strip along its top (ChoiceGeometry.h).
constexpr int kAtlasWidth = 2240;
constexpr int kAtlasHeight = 154;

constexpr MessageWindowPart kFrame{"frame", {0, 34, 640, 134}, {80, 470}, 640, 100};
constexpr MessageWindowPart kPanel{"panel", {640, 34, 1070, 104}, {330, 530}, 430, 70};
constexpr MessageWindowPart kCursor{"cursor", {1394, 34, 1602, 124}, {713, 541}, 26, 45};
constexpr int kButtonCount = 5;
constexpr int kButtonX[kButtonCount] = {353, 438, 507, 579, 636};
constexpr int kButtonWidth[kButtonCount] = {81, 65, 67, 51, 55};
constexpr const char* kButtonNames[kButtonCount] = {"hide", "qload", "qsave", "config", "log"};
constexpr MessageWindowPart Button(int i) {
    return MessageWindowPart{kButtonNames[i],
                             {1070, 34 + 24 * i, 1070 + 4 * kButtonWidth[i], 58 + 24 * i},
                             {kButtonX[i], 564},
                             kButtonWidth[i],
                             24};
}
constexpr POINT kNamePlatePos{0, 390};
constexpr POINT kMarkPos{95, 446};

}  // namespace message_window

class CMessageWindow {
public:
    struct Piece {
        CCellImage image;
        CAlphaPlane plane;
        CSpriteImageSV sprite;
    };

    ~CMessageWindow() { Release(); }
    void Build();
    void Release();
    void Show(bool show);
    void ShowButtons(bool show);
    void SetSpeaker(int namePlate, int mark);
    // The wait cursor's cell (0..15).
    void SetCursorCell(int cell);

    Piece frame, panel, cursor;
    Piece buttons[message_window::kButtonCount];
    CTileSet namePlates, marks;
    CSpriteTileSV namePlate, mark;
    int cursorCounter = 0;
    bool built = false;
};

// The scrolling list of the party screens: which entries show in the rows,
// the arrows' one-step scroll, and the scrollbar thumb built from the top,
// middle and bottom pieces of the atlas, dragged along its track.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "stage/ScreenWidget.h"
#include "stage/UIControl.h"

class CScrollList {
public:
    // Takes the thumb's pieces from the atlas (none: the thumb stays
    // unseen, its control still answers) and adds its control, over the
    // whole track, to the list of controls.
    void Init(CScreenAtlas* atlas, int visibleRows, int track, CUIControlList& controls);
    // The entries changed: the scroll is clamped and the thumb rebuilt for
    // the new count (BuildScrollbar).
    void Rebuild();
    void Clamp();
    void PlaceThumb();
    // One step up (direction 0) or down (1); false when nothing moved.
    bool Step(int direction);
    // A left button down on the thumb's picture starts a drag.
    bool BeginDrag(POINT p);
    // The thumb follows the cursor while dragged; only the picture moves.
    void DragTo(int y);
    // The drag ends at y: the scroll is where the thumb was let go.
    void EndDrag(int y);
    int Count() const { return static_cast<int>(entries.size()); }
    int MaxScroll() const;
    // The entry shown in row j, -1 for an empty row.
    int32_t EntryInRow(int j) const;
    // The scale and thumb height a list of `count` entries gets.
    static void Measure(int count, int visibleRows, int track, float* scale, int* height);

    std::vector<int32_t> entries;
    int32_t scroll = 0;
    int32_t visible = 9;
    int32_t track = 206;
    float scale = 206.0f;  // track pixels per entry
    int32_t thumbHeight = 206;
    int32_t dragging = 0, grabOffset = 0;

    CCellImage pieces;  // top, middle, bottom, one under the other
    CAlphaPlane piecesPlane;
    CCellImage thumb;
    CAlphaPlane thumbPlane;
    CSpriteImageSV thumbSprite;
    CUIButton thumbButton;
};

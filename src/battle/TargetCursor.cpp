/*
 * Turns a skill's range pattern and a chosen cell into per-cell percentages and the cursor sprites
 * that show them. The calls build on each other: ShowTargets picks the form, PlaceTargets stores
 * the pattern and side and positions the sprites, ComputeAreaAt fills area from them, and
 * ShowMarkers reveals what area holds. In the single form on side 1 one large cursor in markers[0]
 * replaces the nine cell markers.
 */
#include "battle/TargetCursor.h"

#include <cstring>

#include "battle/Battle.h"

const RangePattern kRangePatternTable[kRangePatterns] = {
    {1, 1, {100, 0, 0, 0, 0, 0, 0, 0, 0}},
    {2, 1, {100, 100, 0, 0, 0, 0, 0, 0, 0}},
    {3, 1, {100, 100, 100, 0, 0, 0, 0, 0, 0}},
    {1, 2, {100, 0, 0, 100, 0, 0, 0, 0, 0}},
    {1, 3, {100, 0, 0, 100, 0, 0, 100, 0, 0}},
    {2, 2, {100, 100, 0, 100, 100, 0, 0, 0, 0}},
    {3, 2, {100, 100, 100, 100, 100, 100, 0, 0, 0}},
    {2, 3, {100, 100, 0, 100, 100, 0, 100, 100, 0}},
    {3, 3, {100, 100, 100, 100, 100, 100, 100, 100, 100}},
    {3, 3, {0, 50, 0, 50, 100, 50, 0, 50, 0}},
    {3, 3, {50, 100, 50, 100, 100, 100, 50, 100, 50}},
    {3, 3, {50, 0, 50, 0, 100, 0, 50, 0, 50}},
    {3, 3, {100, 0, 100, 0, 100, 0, 100, 0, 100}},
    {3, 3, {0, 100, 0, 0, 100, 0, 0, 100, 0}},
    {3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

namespace {

constexpr int kCursorAnchor = 2;

}  // namespace

void CTargetCursor::DestroyMarkers() {
    for (CSpriteImageQV& m : markers) m.Remove();
}

void SetUpCursorSprite(CSpriteImageQV& sprite, bool large) {
    BattlePicture& pic = g_battle.gfx.pieces[large ? PIECE_LARGE_CURSOR : PIECE_CELL_CURSOR];
    sprite.SetImage(&pic.image, 0);
    SpriteStyle style;
    style.style = SPRITE_MASKED;
    style.aux = &pic.plane;
    sprite.SetStyle(&style);
    sprite.PlaceAboveQV(kCursorAnchor);
}

void CTargetCursor::SetUpMarker(int i, bool large) {
    SetUpCursorSprite(markers[i], large);
    markers[i].Show(FALSE);
}

void CTargetCursor::ShowTargets(int form) {
    single = form;
    if (single) SetUpMarker(0, true);
    else
        for (int i = 0; i < 9; ++i) SetUpMarker(i, false);
}

void CTargetCursor::PlaceTargets(int onSide, int patternIndex, int picture) {
    pattern = patternIndex >= 0 && patternIndex < kRangePatterns ? kRangePatternTable[patternIndex]
                                                                 : kRangePatternTable[kRangePatterns - 1];
    if (single && onSide == 1) {
        SetUpMarker(0, true);
        markers[0].SetPosXY(508, 318);
        markers[0].SetCellIndex(picture);
    } else {
        for (int i = 0; i < 9; ++i) {
            // The set-up is repeated because markers[0] may still carry the large cursor's
            // picture; it also hides the marker until ShowMarkers.
            SetUpMarker(i, false);
            const POINT at = g_battle.GetCellPos(onSide, i % 3, i / 3, false);
            markers[i].SetPosXY(at.x, at.y);
            markers[i].SetCellIndex(picture);
        }
    }
    side = onSide;
}

// A side other than the placed one leaves area all zero. Otherwise a pattern that would stick out
// is pushed back inside the grid, not cut: a 2 x 2 pattern on column 2, row 2 moves to (1, 1) and
// fills cells 4, 5, 7 and 8.
void CTargetCursor::ComputeAreaAt(int onSide, int column, int row) {
    std::memset(area, 0, sizeof area);
    if (onSide != side) return;
    if (single && onSide == 1) column = row = 1;
    if (column + pattern.width > 3) column = 3 - pattern.width;
    if (row + pattern.height > 3) row = 3 - pattern.height;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (column + x >= 0 && column + x < 3 && row + y >= 0 && row + y < 3)
                area[(column + x) + 3 * (row + y)] = pattern.cells[x + 3 * y];
}

// The large cursor follows show and noFloor alone, whatever area holds; a cell marker needs a
// percentage other than 0.
void CTargetCursor::ShowMarkers(bool show) {
    if (single && side == 1) {
        markers[0].Show(show && !g_battle.noFloor ? TRUE : FALSE);
        return;
    }
    for (int i = 0; i < 9; ++i) markers[i].Show(show && area[i] != 0 ? TRUE : FALSE);
}

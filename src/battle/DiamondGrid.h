// One side's 3 x 3 grid of diamond cells in world coordinates: a bounding
// rectangle and nine cell rectangles, cell = column + 3 x row. Columns grow
// to the lower right, rows to the lower left.
#pragma once

#include "platform/Types.h"

constexpr int kCellWidth = 184;
constexpr int kCellHeight = 92;

struct DiamondGrid {
    RECT bounds{0, 0, 0, 0};
    RECT cells[9]{};

    void Build(const RECT& bounds, int w, int h);
    // The cell under a world point: TRUE with column and row, or FALSE.
    BOOL HitTest(POINT point, int* column, int* row) const;
};

// Whether a point lies inside a rectangle's inscribed diamond. Rectangles
// hold their left and top edges and not their right and bottom ones, as
// PtInRect does.
bool InDiamond(const RECT& r, POINT p);

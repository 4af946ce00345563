#include "battle/DiamondGrid.h"

#include <cstdlib>

void DiamondGrid::Build(const RECT& b, int w, int h) {
    bounds = b;
    const int x0 = b.left + (b.right - b.left) / 2 - w / 2;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int left = x0 + (c - r) * w / 2;
            const int top = b.top + (c + r) * h / 2;
            cells[c + 3 * r] = RECT{left, top, left + w, top + h};
        }
}

bool InDiamond(const RECT& r, POINT p) {
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return false;
    const double W = r.right - r.left, H = r.bottom - r.top;
    // Offsets from the centre, halved sides kept in integers as written.
    const double dx = std::abs(p.x - (r.left + (r.right - r.left) / 2));
    const double dy = std::abs(p.y - (r.top + (r.bottom - r.top) / 2));
    // Outside when W / H > (W / 2 - |dx|) / |dy|; on the centre row every
    // point inside the rectangle is inside the diamond.
    if (dy == 0) return W / 2 - dx >= 0;
    return !(W / H > (W / 2 - dx) / dy);
}

BOOL DiamondGrid::HitTest(POINT p, int* column, int* row) const {
    if (!InDiamond(bounds, p)) return FALSE;
    int hit = -1;
    for (int k = 0; k < 9; ++k)
        if (InDiamond(cells[k], p)) hit = k;
    if (hit < 0) return FALSE;
    *column = hit % 3;
    *row = hit / 3;
    return TRUE;
}

// A skill's target area: its range pattern placed on a chosen cell gives
// nine per-cell percentages, shown on the grid with diamond markers (or one
// large cursor over a single large enemy).
#pragma once

#include <cstdint>

#include "battle/UnitStats.h"
#include "gfx/Sprite.h"

struct RangePattern {
    int32_t width;     // columns covered, 1..3
    int32_t height;    // rows covered, 1..3
    int32_t cells[9];  // percent per pattern cell, x + 3 x y
};

constexpr int kRangePatterns = 15;
extern const RangePattern kRangePatternTable[kRangePatterns];

// A diamond cursor sprite on the floor under the units: the cell cursor's
// picture (the large enemy's when large), through its plane, hidden or
// shown as it was.
void SetUpCursorSprite(CSpriteImageQV& sprite, bool large);

class CTargetCursor {
public:
    CTargetCursor() = default;
    ~CTargetCursor() { DestroyMarkers(); }
    CTargetCursor(const CTargetCursor&) = delete;
    CTargetCursor& operator=(const CTargetCursor&) = delete;

    void DestroyMarkers();
    void ShowTargets(int single);
    // A pattern outside the table covers nothing (the empty pattern 14).
    void PlaceTargets(int side, int pattern, int picture);
    void ComputeArea(const CellPos* pos) { ComputeAreaAt(pos->side, pos->column, pos->row); }
    void ComputeAreaAt(int side, int column, int row);
    void ShowMarkers(bool show);

    int32_t single = 0;
    int32_t side = 0;
    RangePattern pattern{};
    int32_t area[9]{};
    CSpriteImageQV markers[9];

private:
    void SetUpMarker(int i, bool large);
};

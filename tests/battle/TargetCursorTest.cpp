// Range patterns placed on a chosen cell.
#include <gtest/gtest.h>

#include <array>

#include "BattleTestUtil.h"
#include "battle/TargetCursor.h"

namespace {

using Area = std::array<int32_t, 9>;

// Drives a real cursor by hand and reads back its area and markers: ShowTargets picks the form,
// PlaceTargets the side and pattern, and ComputeAreaAt fills the nine cells for a chosen cell. The
// cases keep that order, since each step relies on what the earlier ones set.
class TargetCursor : public battle_test::BattleFixture {};

// Area index is row x 3 + column. A pattern that would stick out is moved back: pattern 5 at
// column 2, row 2 fills 4, 5, 7 and 8.
TEST_F(TargetCursor, PatternsAnchorInsideTheGrid) {
    const struct {
        int pattern, side, column, row;
        Area area;
    } cases[] = {
        {0, 1, 1, 1, {0, 0, 0, 0, 100, 0, 0, 0, 0}},
        {2, 1, 2, 0, {100, 100, 100, 0, 0, 0, 0, 0, 0}},  // a row of three at column 2
        {3, 1, 1, 2, {0, 0, 0, 0, 100, 0, 0, 100, 0}},    // rows 1 and 2
        {5, 1, 2, 2, {0, 0, 0, 0, 100, 100, 0, 100, 100}},
        {9, 1, 0, 0, {0, 50, 0, 50, 100, 50, 0, 50, 0}},
        {9, 1, 2, 2, {0, 50, 0, 50, 100, 50, 0, 50, 0}},
        {14, 1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // another side: no target
        {99, 1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},  // no such pattern: nothing
    };
    for (const auto& c : cases) {
        CTargetCursor cursor;
        cursor.ShowTargets(0);
        cursor.PlaceTargets(1, c.pattern, 0);
        cursor.ComputeAreaAt(c.side, c.column, c.row);
        Area got;
        std::copy(std::begin(cursor.area), std::end(cursor.area), got.begin());
        EXPECT_EQ(got, c.area) << "pattern " << c.pattern << " at " << c.side << "," << c.column << "," << c.row;
    }
}

TEST_F(TargetCursor, TheLargeFormAimsAtTheCentre) {
    CTargetCursor cursor;
    cursor.ShowTargets(1);
    cursor.PlaceTargets(1, 0, 0);
    // The chosen corner would be index 0 in the small form, yet index 4 is hit.
    cursor.ComputeAreaAt(1, 0, 0);
    EXPECT_EQ(cursor.area[4], 100);
    EXPECT_EQ(cursor.markers[0].dest.left, 508);
    EXPECT_EQ(cursor.markers[0].dest.top, 318);
}

TEST_F(TargetCursor, MarkersShowTheArea) {
    CTargetCursor cursor;
    cursor.ShowTargets(0);
    cursor.PlaceTargets(0, 1, 1);
    cursor.ComputeAreaAt(0, 0, 1);
    cursor.ShowMarkers(true);
    // Cells 3 and 4 are columns 0 and 1 of row 1.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(cursor.markers[i].visible != FALSE, i == 3 || i == 4) << i;
    const POINT at = g_battle.GetCellPos(0, 1, 1, false);
    EXPECT_EQ(cursor.markers[4].dest.left, at.x);
    EXPECT_EQ(cursor.markers[4].dest.top, at.y);
}

}  // namespace

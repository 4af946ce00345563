/*
 * After a frame with a special cut-in on top, tallies the visible units per grid cell and stores
 * each cell holding two or more in a set, so an overlap lasting many frames is kept once per
 * stage.
 */
#include "support/CellSharing.h"

#include <array>

#include "battle/Battle.h"
#include "battle/BattleFxPool.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"

namespace testing_support {

void CellSharing::AfterFrame() {
    const int top = g_stageManager.GetTopStageId();
    if (top < kStageSpecialCutInFirst || top > kStageSpecialCutInLast) return;
    std::array<int, 18> standing{};  // by side x 9 + cell
    auto count = [&](const CellPos& c) { ++standing[c.side * 9 + c.column + 3 * c.row]; };
    if (g_battle.open)
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < g_battle.Count(side); ++i) {
                const CBattleUnitSprite& u = g_battle.Unit(side, i);
                if (u.Standing() && u.sprite.visible) count(u.cell);
            }
    for (const FxUnitSlot& s : g_battleFxPool.units)
        if (s.used && s.sprite.visible) count(s.cell);
    // Undoes the index: k = 14 is side 1, column 14 % 3 = 2, row 14 % 9 / 3 = 1.
    for (int k = 0; k < 18; ++k)
        if (standing[k] > 1)
            shared_.insert(std::to_string(top) + ":(" + std::to_string(k / 9) + "," + std::to_string(k % 3) + "," +
                           std::to_string(k % 9 / 3) + ")");
}

}  // namespace testing_support

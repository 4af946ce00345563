#include "battlefx/PairAttackStage85.h"

#include "battle/Battle.h"

namespace {

constexpr int kCellStarts[9] = {0, 5, 15, 35, 25, 40, 20, 30, 10};
constexpr POINT kCellOffset{-80, -230}, kCrossOffset{-80, -280};
constexpr int kBurstsFrom = 6;

}  // namespace

void CPairAttackStage85::Setup() {
    CPairAttackStage::Setup();
    // The bursts sit on the cells of the target grid; the cross stands over
    // the pair's own side, on the party grid's middle cell of the first row.
    POINT at[9];
    for (int k = 0; k < 9; ++k) {
        const POINT c = TargetCellCentre(k % 3, k / 3);
        at[k] = POINT{c.x + kCellOffset.x, c.y + kCellOffset.y};
    }
    cells.Load(kCellSheet, 9, at, POINT{0, 0}, SPRITE_ADD);
    for (int k = 0; k < 9; ++k) cells.start[k] = kCellStarts[k];
    LoadEffectSheet(crossTiles, cross, kCrossSheet, 49, SPRITE_ADD);
    const POINT c = g_battle.GetCellPos(0, 1, 0, true);
    cross.SetPosXY(c.x + kCrossOffset.x, c.y + kCrossOffset.y);
}

bool CPairAttackStage85::Effect(int n) {
    if (n == 0) g_battle.effectSe[2].Play();
    cutin::RunPaced(cross, n, 1);
    return cells.Run(n - kBurstsFrom, 3);
}

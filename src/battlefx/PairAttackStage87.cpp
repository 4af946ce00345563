/*
 * Steps the picture's tile index every second frame while staggered additive bursts run from frame
 * 14; the phase ends when they do.
 */
#include "battlefx/PairAttackStage87.h"

#include "battle/Battle.h"

namespace {

constexpr int kBurstsFrom = 14;

}  // namespace

void CPairAttackStage87::Setup() {
    CPairAttackStage::Setup();
    bursts.Load(kBurstSheet, 17, kBurstPoints, kViewCorner, SPRITE_ADD);
    bursts.StaggerRandomly(5);
}

bool CPairAttackStage87::Effect(int n) {
    if (n == 0) g_battle.effectSe[2].Play();
    cutin::SetTileIn(picture, n / 2);
    return bursts.Run(n - kBurstsFrom, 3);
}

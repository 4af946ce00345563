#include "battlefx/PairAttackStage87.h"

#include "battle/Battle.h"

namespace {

constexpr POINT kBurstPoints[17] = {
    {359, -134}, {432, -76}, {504, -98}, {504, -148}, {332, -92},  {583, -134}, {547, -181}, {466, -41}, {538, -224},
    {528, -47},  {628, -51}, {712, -114}, {686, -144}, {610, -87}, {411, -143}, {687, -76},  {540, 0},
};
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

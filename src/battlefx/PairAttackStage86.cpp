/*
 * Two timed pieces share the effect phase's frame count: a flyer stepped through a fixed table of
 * points and tiles, and bursts with random start frames. Effect moves the flyer itself but leaves
 * the bursts to PairBursts, whose run decides when the phase ends.
 */
#include "battlefx/PairAttackStage86.h"

#include "battle/Battle.h"

namespace {

struct PathPoint {
    POINT at;
    int tile;
};
constexpr PathPoint kPath[CPairAttackStage86::kPathPoints] = {
    {{281, 34}, 0},  {{298, 15}, 1},  {{317, 0}, 2},   {{339, -12}, 3}, {{362, -20}, 4}, {{386, -16}, 5},
    {{397, 5}, 6},   {{391, 29}, 7},  {{380, 50}, 8},  {{366, 71}, 9},  {{350, 90}, 10}, {{340, 113}, 10},
    {{361, 124}, 9}, {{381, 137}, 8}, {{401, 149}, 7}, {{423, 160}, 6}, {{445, 167}, 5}, {{461, 166}, 4},
    {{477, 161}, 3}, {{490, 155}, 2}, {{503, 145}, 1}, {{517, 139}, 0},
};
constexpr int kFlyFrom = 5, kBurstsFrom = 50;

constexpr bool PathTilesInSheet() {
    for (const PathPoint& p : kPath)
        if (p.tile < 0 || p.tile >= CPairAttackStage86::kFlyerTiles) return false;
    return true;
}
static_assert(PathTilesInSheet());

}  // namespace

void CPairAttackStage86::Setup() {
    CPairAttackStage::Setup();
    bursts.Load(kBurstSheet, 5, kBurstPoints, kViewCorner, SPRITE_MASKED);
    bursts.StaggerRandomly(4);
    LoadEffectSheet(flyerTiles, flyer, kFlyerSheet, 49, SPRITE_MASKED);
}

bool CPairAttackStage86::Effect(int n) {
    cutin::SetTileIn(picture, n);
    if (n == 0) g_battle.effectSe[2].Play();
    if (n == 3) g_battle.effectSe[3].Play();
    if (n >= kFlyFrom) {
        // Each point lasts two frames, but division truncates toward zero, so n = 5 gives -1 / 2 =
        // 0 and the first point lasts three. Point 21 covers frames 48 and 49; at 50 the flyer
        // hides, just as the bursts' run reaches its frame 0.
        const int c = (n - 6) / 2;  // frame 5 counts as the path's first point too
        if (c < kPathPoints) {
            if (n == kFlyFrom) g_battle.effectSe[4].Play();
            flyer.SetPosXY(kViewCorner.x + kPath[c].at.x, kViewCorner.y + kPath[c].at.y);
            cutin::SetTileIn(flyer, kPath[c].tile);
            flyer.Show(TRUE);
        } else {
            flyer.Show(FALSE);
        }
    }
    return bursts.Run(n - kBurstsFrom, 5);
}

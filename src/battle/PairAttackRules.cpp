/*
 * Finds a pair's partner among the party and checks that the pair attack can be opened from a
 * unit's cell.
 */
#include "battle/PairAttackRules.h"

#include <cstdlib>

#include "battle/Battle.h"

int PairPartnerSlot(int pair) {
    if (pair < 0 || pair >= kPairAttackCount) return -1;
    for (int i = 0; i < g_battle.Count(0); ++i) {
        const CBattleUnitSprite& u = g_battle.Unit(0, i);
        if (u.Standing() && u.id == kPairAttackRules[pair].partnerId) return i;
    }
    return -1;
}

bool PairAttackPossible(int unit, int pair) {
    const int partner = PairPartnerSlot(pair);
    if (partner < 0 || unit < 0 || unit >= kSideSlots) return false;
    const CBattleUnitSprite& p = g_battle.Unit(0, partner);
    const CellPos& a = g_battle.Unit(0, unit).cell;
    const PairAttackRule& rule = kPairAttackRules[pair];
    // Columns 1 and 2 in the same row give 1; a diagonal neighbour gives 2 and the unit's own cell
    // 0, so both fail.
    const int apart = std::abs(p.cell.column - a.column) + std::abs(p.cell.row - a.row);
    return p.stats.Mg() >= rule.minMg && p.stats.Sp() >= rule.minSp && apart == 1;
}

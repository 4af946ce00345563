// Which pair attacks a party unit can open: pair j (skill row 50 + j) needs
// its partner standing on a cell next to the unit (column or row one apart,
// not diagonally) with the partner's Mg and Sp at the pair's minima.
#pragma once

constexpr int kPairAttackCount = 5;
constexpr int kPairAttackFirstRow = 50;

struct PairAttackRule {
    int partnerId;  // the partner's character id
    int minMg, minSp;
};
inline constexpr PairAttackRule kPairAttackRules[kPairAttackCount] = {
    {0, 331, 351}, {1, 334, 350}, {2, 344, 347}, {3, 369, 329}, {5, 502, 318},
};

// The party slot of the standing unit with pair's partner id, or -1.
int PairPartnerSlot(int pair);
// Whether the party unit in slot `unit` can open pair attack `pair`.
bool PairAttackPossible(int unit, int pair);

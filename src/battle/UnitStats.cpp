/*
 * Prepares names and numbers for battle units: cuts names to fit, works out percentages and clamps
 * stats.
 */
#include "battle/UnitStats.h"

#include <algorithm>
#include <cstring>

#include "gfx/TextHelpers.h"

// Steps by whole characters, two bytes after a lead byte, so one that would pass length or the
// 31st byte is left out entirely; the zero fill supplies the terminator.
void CopyUnitName(char (&out)[32], const char* name, size_t length) {
    size_t n = 0;
    while (n < length && name[n] != '\0') {
        const size_t step = IsLeadByte(static_cast<unsigned char>(name[n])) ? 2 : 1;
        if (n + step > length || n + step > sizeof out - 1) break;
        n += step;
    }
    std::memset(out, 0, sizeof out);
    if (n > 0) std::memcpy(out, name, n);
}

int32_t PercentOf(int64_t part, int32_t whole) {
    if (whole <= 0) return 0;
    return static_cast<int32_t>(part * 100 / whole);
}

void HoldBattleStats(int32_t stats[kStatCount]) {
    for (int i = 0; i < kStatCount; ++i) stats[i] = std::clamp(stats[i], -kBattleStatLimit, kBattleStatLimit);
}

void BattleStatsOf(const CharacterRecord& record, int32_t out[kStatCount]) {
    AddStats(out, record.baseStats, record.equipmentBonus);
    HoldBattleStats(out);
}

// The records a battle unit carries: its grid cell and its battle stats.
#pragma once

#include <cstdint>

#include "game/SaveData.h"

// A grid cell: side 0 the party grid, 1 the enemy grid; cell = row x 3 +
// column.
struct CellPos {
    int32_t side;
    int32_t column;
    int32_t row;
};
static_assert(sizeof(CellPos) == 12);

// A unit's battle stats: the stats follow the order of a character's base
// stats (HP, HP maximum, MP, MP maximum, AP, Mg, Sp, Ar, ST).
struct UnitStats {
    char name[32];
    int32_t stats[kStatCount];
    int32_t heldItem;  // item row, -1 none
    int32_t magicSlots[kMagicSlotCount];
    uint32_t learnedMask;
    uint32_t upgradedMask;

    int32_t& Hp() { return stats[0]; }
    int32_t& HpMax() { return stats[1]; }
    int32_t& Mp() { return stats[2]; }
    int32_t& MpMax() { return stats[3]; }
    int32_t Hp() const { return stats[0]; }
    int32_t HpMax() const { return stats[1]; }
    int32_t Mp() const { return stats[2]; }
    int32_t MpMax() const { return stats[3]; }
    int32_t Ap() const { return stats[4]; }
    int32_t Mg() const { return stats[5]; }
    int32_t Sp() const { return stats[6]; }
    int32_t Ar() const { return stats[7]; }
};
static_assert(sizeof(UnitStats) == 104);

// The stats a battle reckons with: within +-kBattleStatLimit every sum and
// product of its rules stays inside int32, far above what a playthrough
// reaches (899 and an item's bonus). A record may hold any number (a save
// keeps what it was given); a unit takes it held to that range.
constexpr int32_t kBattleStatLimit = 9999;
void HoldBattleStats(int32_t stats[kStatCount]);
// A unit's stats from a record: base stats plus equipment bonus, held.
void BattleStatsOf(const CharacterRecord& record, int32_t out[kStatCount]);

// Copies a name into a 32-byte field: cut on a whole Shift-JIS character
// and terminated.
void CopyUnitName(char (&out)[32], const char* name, size_t length);

// part x 100 / whole, or 0 when whole is 0 or less (a unit may carry a
// maximum of 0).
int32_t PercentOf(int64_t part, int32_t whole);

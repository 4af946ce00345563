// The plain records the battle keeps per enemy, per character and per
// unit slot.
#pragma once

#include <cstdint>

#include "battle/UnitStats.h"

constexpr int kSideSlots = 9;
constexpr int kUnitSlots = 18;
constexpr int kScoredCharacters = 5;
constexpr int kMaxDrops = 5;
constexpr int kMaxPartyUnits = 6;
constexpr int kAttributeSets = 52;  // the attribute row is read at 2 + set, 54 values

// An enemy's action table: four candidate skill rows (-1 none), the pose
// variant each is cast with and its chance in percent.
struct EnemyAiRow {
    int32_t skill[4];
    int32_t pose[4];
    int32_t chance[4];
};

struct DropTable {
    int32_t defeated;  // 1 when a party unit knocked this enemy out
    int32_t rate;
    int32_t firstChance;
    int32_t secondChance;
    int32_t stored;  // kept from the table, read by nothing
    int32_t items[3];
};

// [0..5] points for the knock-out, [6..11] per percent of HP maximum dealt,
// in the order HP, MP, AP, Mg, Sp, Ar; [12..23] kept, never read.
struct GrowthWeights {
    int32_t v[24];
};

enum GrowthStat { GROW_HP = 0, GROW_MP, GROW_AP, GROW_MG, GROW_SP, GROW_AR, kGrowthStats };

struct MvpScore {
    int32_t tookPart;
    int32_t growth[kGrowthStats];
};

struct UnitStatus {
    int32_t defenceDown;
    int32_t berserk;
    int32_t sleep;
    int32_t moveOnly;
    int32_t barrierHits;
    int32_t barrierPercent;
    int32_t haste;
    int32_t extraMagic;
    int32_t reflect;
    int32_t nullify;
};

struct TurnEntry {
    int32_t active;
    int32_t side;
    int32_t index;
    int32_t speed;
    int32_t wait;
};

// The unit part of the battle's save block.
struct SavedUnit {
    CellPos cell;
    int32_t id;  // -1 for an empty slot
    int32_t animSet;
    UnitStats stats;
};

static_assert(sizeof(EnemyAiRow) == 48 && sizeof(DropTable) == 32 && sizeof(GrowthWeights) == 96 &&
              sizeof(MvpScore) == 28 && sizeof(UnitStatus) == 40 && sizeof(TurnEntry) == 20 &&
              sizeof(SavedUnit) == 124);

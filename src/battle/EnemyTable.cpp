#include "battle/EnemyTable.h"

#include <cstring>

#include "archive/GameData.h"
#include "base/DebugTrace.h"
#include "battle/BattleUnitSprite.h"

namespace {

// Fields after the 61st are ignored; missing ones read as 0.
int32_t Field(const std::vector<std::string_view>& f, int i) {
    return static_cast<size_t>(i) < f.size() ? ParseTableInt(f[static_cast<size_t>(i)]) : 0;
}

bool IndexOrNone(int32_t v, int32_t count) { return v == -1 || (v >= 0 && v < count); }

void ReadAiRow(const std::vector<std::string_view>& f, int first, EnemyAiRow* row) {
    static constexpr int32_t kChances[4] = {20, 50, 70, 100};  // the file gives none
    for (int k = 0; k < 4; ++k) {
        row->skill[k] = Field(f, first + 2 * k);
        row->pose[k] = Field(f, first + 2 * k + 1);
        row->chance[k] = kChances[k];
    }
}

// A candidate's pose is the cast pattern: it and the pattern after it
// must lie in the unit's twelve rows.
bool AiRowValid(const EnemyAiRow& row, const EnemyTableLimits& limits) {
    for (int k = 0; k < 4; ++k) {
        if (!IndexOrNone(row.skill[k], limits.magicRows)) return false;
        if (row.skill[k] != -1 && (row.pose[k] < 0 || row.pose[k] >= kAnimPatterns - 1)) return false;
    }
    return true;
}

}  // namespace

BOOL ParseEnemyLine(const std::string& line, int cell, const EnemyTableLimits& limits, EnemyLine* out) {
    const std::vector<std::string_view> f = SplitCsvFields(line);
    EnemyLine e{};
    e.cell = cell;
    e.id = Field(f, 1);
    if (e.id == -1) return FALSE;
    e.animSet = Field(f, 2);
    const std::string_view name = f.size() > 3 ? f[3] : std::string_view{};
    CopyUnitName(e.stats.name, name.data(), name.size());
    for (int i = 0; i < kStatCount; ++i) e.stats.stats[i] = Field(f, 4 + i);
    e.stats.heldItem = -1;
    e.personality = Field(f, 13);
    ReadAiRow(f, 14, &e.tableA);
    ReadAiRow(f, 22, &e.tableB);
    e.drop.rate = Field(f, 30);
    e.drop.items[0] = Field(f, 31);
    e.drop.firstChance = Field(f, 32);
    e.drop.items[1] = Field(f, 33);
    e.drop.secondChance = Field(f, 34);
    e.drop.items[2] = Field(f, 35);
    e.drop.stored = Field(f, 36);
    for (int i = 0; i < 24; ++i) e.growth.v[i] = Field(f, 37 + i);

    // Enemy portraits are the sheet's tiles from set 13 on, and the
    // attribute row is read at 2 + set.
    const char* bad = nullptr;
    if (e.id < 0) bad = "unit id";
    else if (e.animSet < 13 || e.animSet >= kAttributeSets) bad = "animation set";
    else if (!AiRowValid(e.tableA, limits) || !AiRowValid(e.tableB, limits)) bad = "action table";
    else if (!IndexOrNone(e.drop.items[0], limits.itemRows) || !IndexOrNone(e.drop.items[1], limits.itemRows) ||
             !IndexOrNone(e.drop.items[2], limits.itemRows))
        bad = "drop item";
    // The drop rate and chances are used as they stand, whatever their
    // value: the drop roll takes any (see CBattle::RollDrops).
    if (bad) {
        DebugTrace("CBattle::SetEnemy // line %d: bad %s\n", cell + 1, bad);
        return FALSE;
    }
    *out = e;
    return TRUE;
}

std::vector<EnemyLine> ParseEnemyTable(const std::vector<std::string>& lines, const EnemyTableLimits& limits) {
    std::vector<EnemyLine> enemies;
    for (size_t k = 1; k < lines.size() && k <= kSideSlots; ++k) {
        EnemyLine e;
        if (ParseEnemyLine(lines[k], static_cast<int>(k - 1), limits, &e)) enemies.push_back(e);
    }
    return enemies;
}

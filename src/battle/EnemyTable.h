// The enemy table of a battle ("data\btl\csv\enemy%03d.csv"): a header line,
// then up to nine lines, line k describing enemy cell k (column k mod 3, row
// k div 3). Fields are read with the six game tables' rule (a run of commas
// is one separator).
#pragma once

#include <string>
#include <vector>

#include "battle/BattleRecords.h"

class CLineList;

struct EnemyLine {
    int32_t cell;  // 0..8
    int32_t id;
    int32_t animSet;
    UnitStats stats;
    int32_t personality;
    EnemyAiRow tableA, tableB;
    DropTable drop;
    GrowthWeights growth;
};

// What the fields may index: the rows of the magic and item tables.
struct EnemyTableLimits {
    int32_t magicRows;
    int32_t itemRows;
};

constexpr int kEnemyFields = 61;

// One data line: TRUE with the line's enemy; FALSE when the cell is empty
// (field 1 is -1) or when a field is out of range (traced, cell left empty).
BOOL ParseEnemyLine(const std::string& line, int cell, const EnemyTableLimits& limits, EnemyLine* out);
// Every enemy of a table's lines, in line order.
std::vector<EnemyLine> ParseEnemyTable(const std::vector<std::string>& lines, const EnemyTableLimits& limits);

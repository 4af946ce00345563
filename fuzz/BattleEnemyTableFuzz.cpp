// The enemy table of a battle: any text is split into lines and read; every
// enemy it yields is placed as a battle unit, and its drops are rolled as if
// the party had knocked it out.
#include <cstddef>
#include <cstdint>

#include "BattleFuzzTables.h"
#include "archive/LineList.h"
#include "battle/Battle.h"
#include "battle/EnemyTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SizeBattleFuzzTables();
    CLineList lines;
    lines.SetText(reinterpret_cast<const char*>(data), size);
    const std::vector<EnemyLine> enemies = ParseEnemyTable(lines.Lines(), EnemyTableLimits{150, 60});
    g_battle.PlaceEnemies(enemies);
    for (DropTable& t : g_battle.dropTables) t.defeated = 1;
    g_battle.RollDrops();
    g_battle.RemoveUnits();
    return 0;
}

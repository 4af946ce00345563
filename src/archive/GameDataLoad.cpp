// Loading the tables through the archive manager, and the question about
// the main tables (the main game object's, which it names at construction). Kept apart from the row parsers so that
// those can be built and exercised without the rest of the game.
#include "archive/GameData.h"

#include "archive/LineList.h"

void CGameData::Load() {
    Clear();
    CLineList lines;
    for (int t = 0; t < kGameTableCount; ++t) {
        const GameTable table = static_cast<GameTable>(t);
        if (lines.Load(TablePath(table))) LoadTable(table, lines);
    }
}

namespace {
const CGameData* g_mainTables = nullptr;
}  // namespace

void SetMainTables(const CGameData* tables) { g_mainTables = tables; }

BOOL ItemHasEffect(int itemIndex, int effect) {
    return g_mainTables ? g_mainTables->ItemHasEffect(itemIndex, effect) : FALSE;
}

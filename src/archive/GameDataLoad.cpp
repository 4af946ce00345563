// Loading the tables through the archive manager, and the question about
// the main game object's tables. Kept apart from the row parsers so that
// those can be built and exercised without the rest of the game.
#include "archive/GameData.h"

#include "app/GameSystem.h"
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

// The main game object holds the tables as its member `tables`; until that
// member is there, no item has any effect.
template <class Game>
const CGameData* MainTables(const Game& game) {
    if constexpr (requires { game.tables; }) {
        return &game.tables;
    } else {
        return nullptr;
    }
}

}  // namespace

BOOL ItemHasEffect(int itemIndex, int effect) {
    const CGameData* tables = MainTables(g_game);
    return tables ? tables->ItemHasEffect(itemIndex, effect) : FALSE;
}

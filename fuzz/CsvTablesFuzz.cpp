// The table loader on untrusted text: the first byte picks one of the six
// tables, the rest is the file as the archive would hand it over.
#include <cstdint>
#include <string_view>

#include "archive/GameData.h"
#include "archive/LineList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const GameTable table = static_cast<GameTable>(data[0] % kGameTableCount);
    CLineList lines;
    lines.SetText(reinterpret_cast<const char*>(data + 1), size - 1);
    CGameData tables;
    tables.LoadTable(table, lines);
    for (size_t i = 0; i < tables.items.size(); ++i) tables.ItemHasEffect(static_cast<int>(i), 3);
    for (const MagicRow& row : tables.magic) (void)std::string_view(row.Name()).size();
    for (const BattleAnimRow& row : tables.animations) (void)std::string_view(row.name).size();
    return 0;
}

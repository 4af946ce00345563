// The battle's block of a save file: any bytes are read; an accepted block
// resumes the battle it describes, is written out again, and its drops are
// rolled as the battle's end rolls them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BattleFuzzTables.h"
#include "battle/Battle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SizeBattleFuzzTables();
    if (!g_battle.ReadState(data, size)) return 0;
    g_battle.ResumeFromSave();
    const std::vector<uint8_t> again = g_battle.WriteState();
    if (again.size() != BattleBlock::kBytes) std::abort();
    g_battle.RollDrops();
    g_battle.Close();
    return 0;
}

// The save loader on untrusted files: any bytes as "save\savedata000.dat",
// then a load. Nothing may crash or read outside the file. A file that
// loads as an ordinary save also goes round: saved again and loaded again,
// it gives the same game state, whatever numbers it holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TempFolder.h"
#include "app/SaveBlockOwners.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "platform/Files.h"

namespace {

// The game state a save carries besides the service blocks, as bytes.
std::string StateOf(const CSaveData& s) {
    std::string out;
    auto add = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    add(&s.headerWord, sizeof s.headerWord);
    add(&s.clearCount, sizeof s.clearCount);
    add(s.characters, sizeof s.characters);
    add(s.formation, sizeof s.formation);
    add(s.trainingTotals, sizeof s.trainingTotals);
    add(s.trainingSchedule, sizeof s.trainingSchedule);
    add(s.itemStock, sizeof s.itemStock);
    add(s.carryMasks, sizeof s.carryMasks);
    add(s.flags, sizeof s.flags);
    add(s.registers, sizeof s.registers);
    for (const LogEntry& e : s.log) add(&e, sizeof e);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        const std::string f = fuzz::MakeTempFolder("v2fuzzsave");
        platform::MakeDirectory(f + "/save");
        g_game.programFolder = f;
        RegisterSaveBlockOwners();
        // Every run writes a throw-away save: no waiting for the disk.
        platform::SetFileWritesSynced(false);
        return f;
    }();
    const std::string path = CSaveData::GetSlotPath(0);
    platform::WriteFileAtomic(path, data, size);
    // A save made after a clear starts a new game instead: no round trip.
    const bool ordinary = size >= 12 && data[8] == 0 && data[9] == 0 && data[10] == 0 && data[11] == 0;
    CSaveData& save = g_game.saveData;
    if (save.Load(0) && ordinary) {
        const std::string loaded = StateOf(save);
        if (!save.Save(1) || !save.Load(1) || StateOf(save) != loaded) {
            std::fprintf(stderr, "a loaded save did not come back the same when saved and loaded again\n");
            std::abort();
        }
    }
    SaveHeader header;
    CSaveData::ReadHeader(0, &header);
    g_game.loadReplay = 0;
    return 0;
}

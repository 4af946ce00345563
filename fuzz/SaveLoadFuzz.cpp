// The save loader on untrusted files: any bytes as "save\savedata000.dat",
// then a load. Nothing may crash or read outside the file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/SaveBlockOwners.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "platform/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        char pattern[] = "/tmp/v2fuzzsave.XXXXXX";
        std::string f = mkdtemp(pattern);
        platform::MakeDirectory(f + "/save");
        g_game.programFolder = f;
        RegisterSaveBlockOwners();
        // Every run writes a throw-away save: no waiting for the disk.
        platform::SetFileWritesSynced(false);
        return f;
    }();
    const std::string path = CSaveData::GetSlotPath(0);
    platform::WriteFileAtomic(path, data, size);
    g_game.saveData.Load(0);
    SaveHeader header;
    CSaveData::ReadHeader(0, &header);
    g_game.loadReplay = 0;
    return 0;
}

// latest.dat: any bytes as the latest-slot file, read as the game starts,
// then the user slot written back as a save does and read again.
#include <cstdint>
#include <cstdio>

#include "FuzzFolder.h"
#include "game/SaveData.h"
#include "platform/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ProgramFolder();
    const std::string path = LatestSlotFilePath();
    fuzz::WriteFile(path, data, size);
    static CSaveData save;
    save.Init();
    char user[16];
    std::snprintf(user, sizeof(user), "%d", save.lastUserSlot);
    platform::WriteProfileString(path, "latest", "user", user);
    if (platform::GetProfileInt(path, "latest", "user", -1) != save.lastUserSlot) __builtin_trap();
    return 0;
}

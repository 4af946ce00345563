// Shared by the fuzz targets: a program folder of their own under /tmp,
// made once per process and removed at its end, with file writes that do
// not wait for the disk (each run writes throw-away files).
#pragma once

#include <string>

#include "TempFolder.h"
#include "game/GameSystem.h"
#include "platform/Files.h"

namespace fuzz {

inline const std::string& ProgramFolder() {
    static const std::string folder = [] {
        const std::string f = MakeTempFolder("v2fuzz");
        platform::MakeDirectory(f + "/save");
        platform::SetProgramFolder(f);
        platform::SetFileWritesSynced(false);
        g_game.programFolder = f;
        return f;
    }();
    return folder;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    platform::WriteFileAtomic(path, data, size);
}

}  // namespace fuzz

// config.dat: any bytes as "save\config.dat", a load, then a save of what
// was read. Every value must come out in its range.
#include <cstdint>

#include "FuzzFolder.h"
#include "game/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ProgramFolder();
    fuzz::WriteFile(CConfig::FilePath(), data, size);
    CConfig config;
    config.Load();
    for (int i = 0; i < CFG_COUNT; ++i) {
        if (config[i] < 0 || config[i] > CConfig::MaxValue(i)) __builtin_trap();
    }
    config.Save();
    return 0;
}

// The per-user value store: any bytes as its file, the reads and writes the
// user-defined font registration makes, and the font switched on from what
// the store names.
#include <cstdint>
#include <string>

#include "FuzzFolder.h"
#include "platform/KeyValueStore.h"
#include "platform/TextRasterizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const std::string p = fuzz::ProgramFolder() + "/registry";
        platform::SetKeyValueStorePath(p);
        return p;
    }();
    fuzz::WriteFile(path, data, size);
    std::string old;
    const bool had = platform::GetStoredValue(platform::kUserDefinedFontKey, &old);
    platform::EnableUserDefinedCharacters(true);
    platform::EnableUserDefinedCharacters(false);
    const std::string mine = fuzz::ProgramFolder() + "/TOLVE.TTE";
    if (platform::SetStoredValue(platform::kUserDefinedFontKey, mine)) {
        std::string back;
        if (!platform::GetStoredValue(platform::kUserDefinedFontKey, &back) || back != mine) __builtin_trap();
    }
    if (had) platform::SetStoredValue(platform::kUserDefinedFontKey, old);
    else platform::DeleteStoredValue(platform::kUserDefinedFontKey);
    return 0;
}

// The battle pool's block of a save file: any bytes are read; an accepted
// block is put on screen and written out again at its fixed size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BattleFuzzTables.h"
#include "battle/BattleFxPool.h"
#include "gfx/SpriteLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool layers = [] {
        g_worldLayer.Create(1200, 800);
        g_screenLayer.Create(800, 600);
        return true;
    }();
    (void)layers;
    SizeBattleFuzzTables();
    if (!g_battleFxPool.ReadState(data, size)) return 0;
    g_battleFxPool.RestoreSprites();
    if (g_battleFxPool.WriteState().size() != FxPoolState::kBytes) std::abort();
    g_battleFxPool.Clear();
    return 0;
}
